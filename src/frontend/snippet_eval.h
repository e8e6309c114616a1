// Snippet evaluation: host code runs short sources at once by compiling them
// as throw-away classes (eval0, eval1, ...) and running their main program to
// the end in a process of their own. Values travel through $_ globals.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "resources/tree/resource.h"
#include "runtime/vm/kernel_links.h"

namespace lumov {

class TRTTI;

class TEvalCache : public TResource {
 public:
  const char* TypeName() const override { return "TEvalCache"; }

  // A compiled throw-away class, or nullptr (compile error, or a superclass
  // not compiled yet); the counter advances either way.
  std::unique_ptr<TRTTI> CompileSnippet(std::string_view source, bool report);
  int32_t Counter() const { return counter_; }

 private:
  int32_t counter_ = 0;
};

TEvalCache& EvalCache();

// 0 when the snippet ran to its end, 2 when a run-time error ended it, 1 when
// it did not compile or cannot be compiled yet.
int Evaluate(std::string_view source, bool report = true);

// Evaluates "extends Object; $_tmp_valueOf=" + expression + ";" and answers
// the cell of $_tmp_valueOf (nullptr without a resource tree).
TValue* ValueOf(std::string_view expression);

// Builds the multi-statement program of a page reconstruction.
class TMultiEvaluator {
 public:
  TMultiEvaluator();
  // The statement, CR LF, "$_exec_checkPoint=" + (entries before) + ";".
  void Add(std::string_view statement);
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

// The kernel links this layer answers for the resource tree: short class
// names from the alias table, snippets run at once with Evaluate. The host's
// links build on them; tests that compile install them alone.
class TSnippetLinks : public TKernelLinks {
 public:
  TResource* AliasLookup(std::string_view name) override;
  bool RunsSnippets() const override { return true; }
  void RunSnippet(std::string_view snippet) override;
};

}  // namespace lumov
