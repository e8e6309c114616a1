// The outline of one class source as an editor needs it: its tokens (the
// comments kept), the extends clause, the methods and native declarations
// with their parameters, locals and doc comments, and the fields the class
// assigns. Read from the tokens alone, so a source with a syntax error still
// has an outline of what it holds. Offsets are byte offsets into the kernel
// text the outline was read from.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lumov {

struct TOutlineToken {
  std::string_view rule;  // the lexical rule's name: "SYMBOL", "NUM", "COMM", ";", "while", ...
  size_t offset = 0;
  size_t length = 0;
};

struct TOutlineMember {
  enum class TKind { kConstructor, kDestructor, kFunction, kNative };
  TKind kind = TKind::kFunction;
  std::string name;
  size_t nameOffset = 0;
  size_t start = 0;      // the declaring keyword
  size_t end = 0;        // past the closing "}" (or the ";" of a native)
  size_t bodyStart = 0;  // the opening "{"; 0 for a native
  std::vector<std::string> params;
  std::vector<std::string> locals;  // declared with var
  std::vector<std::string> doc;     // the "//" lines directly above, without "//" and one blank
};

// A name the class assigns (name = ..., name += ..., name++), at its first
// assignment; a local, parameter or global is none.
struct TOutlineField {
  std::string name;
  size_t offset = 0;
  // When some assignment gives it "new C(...)" or "this": C, or the class's
  // own name as written "this".
  std::string assignedClass;
};

struct TSourceOutline {
  std::vector<TOutlineToken> tokens;  // every token in source order, comments included
  std::string superclass;             // as the extends clause writes it
  size_t superclassOffset = 0;
  bool hasExtends = false;
  std::vector<TOutlineMember> members;
  std::vector<TOutlineField> fields;
  // Globals the class assigns "new C(...)" or "this" to: name and class (as
  // for fields).
  std::vector<TOutlineField> globals;

  // The member whose text holds offset, or nullptr (the main program).
  const TOutlineMember* MemberAt(size_t offset) const;
  // The index of the last token that starts before offset, or -1.
  long TokenBefore(size_t offset) const;
  std::string_view TokenText(std::string_view source, size_t index) const;
};

TSourceOutline ReadSourceOutline(std::string_view source);

// The "//" comment lines directly above offset (no blank line between), in
// order, each without "//" and one blank.
std::vector<std::string> DocAbove(std::string_view source, const TSourceOutline& outline,
                                  size_t tokenIndex);

}  // namespace lumov
