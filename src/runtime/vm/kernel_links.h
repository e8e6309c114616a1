// The kernel's one way from its lower layers up to the layers built above
// them, inside the kernel: the resource tree asking for a class by its short
// name, running a source snippet, marking a value's object; a sprite holding
// the object it was drawn for; the collector, the string natives, stack
// traces, error reports and the grammar's messages asking for what only the
// layers above know. The layers above implement it once (the boot
// installs it, SetKernelLinks); a test that watches one of these calls
// installs its own. Every member's default is what the lower layer does
// alone: no alias is found, no snippet runs, the runtime's collector marks,
// a sprite's owner is counted, split splits on the literal separator, no
// Array wraps a list, stack traces carry no paths, an error report is its
// text and a grammar message is a console line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/vm/console_port.h"
#include "runtime/vm/host_objects.h"
#include "runtime/vm/value.h"

namespace lumov {

class TResource;

class TKernelLinks {
 public:
  virtual ~TKernelLinks() = default;

  // ---- The resource tree ----
  // The class resource of a short class name, or nullptr.
  virtual TResource* AliasLookup(std::string_view) { return nullptr; }
  // Whether source snippets can run (else a global's initial text is not
  // evaluated, a resource's script object is not made, no onDestroy runs).
  virtual bool RunsSnippets() const { return false; }
  // Compiles and runs a source snippet; raises on failure.
  virtual void RunSnippet(std::string_view) {}
  // Marks the object the value holds, if any, for the current collection.
  virtual void MarkValue(const TValue& value);

  // ---- Sprites ----
  // A sprite holds a counted reference to its owner (an object handle, never
  // 0) while it lives, so the owner's block is not handed to a new object
  // before the draw list lets the sprite go. Owners come in as plain handles:
  // each is checked against the live pool blocks before its count is touched.
  virtual void HoldSpriteOwner(uint32_t owner);
  virtual void ReleaseSpriteOwner(uint32_t owner);

  // ---- The collector ----
  // Marks roots kept outside the tree (the owners of the draw list's
  // sprites); called right after the tree is marked.
  virtual void MarkExtraRoots() {}

  // ---- The string natives ----
  // The splitting of _n_split: split of text by the separator pattern with a
  // limit, from the regular-expression layer; nullopt: split on the literal
  // separator.
  virtual std::optional<std::vector<std::string>> SplitByPattern(std::string_view, std::string_view,
                                                                 int32_t) {
    return std::nullopt;
  }
  // Wraps a host list into a new Array object (the kernel does it by a
  // snippet); answers false when it cannot.
  virtual bool WrapListInArray(THostHandle, TValue&) { return false; }

  // ---- Stack traces ----
  // The source file of a class, from its dotted name (the resource tree
  // answers); empty: the trace carries no path for it.
  virtual std::string ClassSourcePath(const std::string&) { return std::string(); }

  // ---- Error reports and the grammar's messages ----
  // The text a person reads for an error text and its trace, never empty
  // (the position, the source line, the call stack; the front end makes it).
  virtual std::string ErrorReport(std::string_view text, const TTraceList&) {
    return std::string(text);
  }
  // A message box shown while the grammar texts are prepared.
  virtual void GrammarMessage(std::string_view text) { ConsolePrint(text); }
};

// The installed links, or the defaults.
TKernelLinks& KernelLinks();
// Installs the links (not owned; they must outlive their use); nullptr
// installs the defaults again.
void SetKernelLinks(TKernelLinks* links);

}  // namespace lumov
