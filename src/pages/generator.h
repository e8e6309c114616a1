// TGenerator: one object placed on a page. It names the object's class, the
// global that holds it (the generator's own name, such as $player1), the
// constructor arguments (const_FIELD attributes) and the field values to set
// (inst_FIELD attributes); values are script source. An initialization pass
// creates the object, the next one configures it. The object is handed the
// generator through setGenerator and keeps it in its field _generator, which
// lets it write its state back (onSaveToGen, _n_setGenAttr, _changeAttr).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "resources/tree/resource.h"
#include "runtime/vm/native_table.h"

namespace lumov {

class TRTTI;

// FIELD=VALUE, in attribute order.
using TGenAttrList = std::vector<std::pair<std::string, std::string>>;

class TGenerator : public TResource {
 public:
  enum TState : uint8_t { kIdle = 0, kCreated = 1, kClassMissing = 2, kFailed = 3 };

  TGenerator() = default;
  // Clears the _generator field of the object the global holds when that
  // field names this generator, with a console line either way.
  ~TGenerator() override;
  const char* TypeName() const override { return "TGenerator"; }

  uint8_t State() const { return state_; }
  const std::string& ClassName() const { return className_; }
  void SetClassName(std::string_view name) { className_ = std::string(name); }
  const TGenAttrList& ConstAttrs() const { return constAttrs_; }
  const TGenAttrList& InstAttrs() const { return instAttrs_; }
  TGenAttrList& MutableConstAttrs() { return constAttrs_; }
  TGenAttrList& MutableInstAttrs() { return instAttrs_; }

  // The class className names from the root (alias or dotted path), or
  // nullptr when it names no class.
  TRTTI* FindClass() const;

  // Two stages: state 0 creates the object (NAME=new CLASS(ARGS);), state 1
  // sets its fields and calls setGenerator and onGenerate. Counts state 0 as
  // done, 1 as pending, 2 and 3 as failed. A class that is not compiled
  // raises.
  void InitStep(TInitContext& context) override;
  // Lets the object store its state first ("if (NAME) NAME.onSaveToGen();"),
  // then writes the generator's element on one line, without indent.
  void SaveTo(std::vector<std::string>& lines, const std::string& indent) override;

 private:
  void Create();
  void Configure();

  uint8_t state_ = kIdle;
  std::string className_;
  TGenAttrList constAttrs_;
  TGenAttrList instAttrs_;
};

// Replaces the instance attribute field: the old entry goes, and text is
// appended as the new value unless it is empty.
void SetInstAttr(TGenerator& generator, std::string_view field, std::string_view text);

// Whether name is a field of the class (compared ignoring case).
bool ClassHasField(const TRTTI& cls, std::string_view name);

// Registers the markup tag "generator".
void RegisterGeneratorKind();

// Runs a snippet and answers its status (0 ran to its end, 1 did not
// compile, 2 ended by a run-time error). The front end installs snippet
// evaluation here; without it the tree's snippet hook is used, and a snippet
// that cannot run at all answers 1.
using TSnippetRunner = int (*)(std::string_view source);
void SetGeneratorSnippetRunner(TSnippetRunner runner);
int RunGeneratorSnippet(std::string_view source);

// _n_setGenAttr of classes.lang.Object and _changeAttr of classes.game.Char.
const TNativeGroup& GeneratorNatives();

}  // namespace lumov
