// Page construction: the native generate of classes.lang.Boot assembles a
// program from the generators and globals of `usr` (kept as a class source in
// the Temp folder and reused until one of the page's files changes), compiles
// it and runs it once. In run mode the program makes the page's characters appear; in
// design mode it hands them to the editor's list.
#pragma once

#include <string>

#include "frontend/snippet_eval.h"
#include "resources/tree/resource.h"
#include "runtime/vm/native_table.h"

namespace lumov {

class TGenIterator : public TResourceIterator {
 public:
  explicit TGenIterator(TMultiEvaluator& program) : program_(program) {}
  void SetPass(int pass) { pass_ = pass; }
  void Visit(TResource* resource) override;

 private:
  TMultiEvaluator& program_;
  int pass_ = 0;
};

// The construction file of a page: home\Temp\i122_ + the page's path
// relative to the home folder, ".." as "@" and every other character but
// letters, digits and "_" left out, + ".lumov". The Temp folder is made when
// missing.
std::string ConstructionFileName(const std::string& pageFile, const std::string& home);

// The whole construction of the current page (the native generate).
void BuildPage();

// The home folder the Temp folder lies in (set at start-up).
void SetConstructionHome(const std::string& home);

// generate of classes.lang.Boot.
const TNativeGroup& PageConstructionNatives();

// Lets generators run their snippets through snippet evaluation.
void InstallPageConstruction();

}  // namespace lumov
