// Doc comments of a class source: the comment block at the top of the file
// tells what the class is for, and the block of "//" lines directly above a
// constructor, function or native declaration (no blank line between) tells
// what that member does.
//
// Public members are those whose names begin with neither "_" nor "native_";
// destructors are left out (the collector runs them). A native declaration
// has no parameter list, so its doc comment begins with the call form:
//
//   // rnd(n): a random integer from 0 up to, not including, n.
//   native rnd;
//
// Inside a doc comment an empty "//" line starts a new paragraph, and lines
// indented by two blanks or more after "// " are example code.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumov {

struct TMemberDoc {
  enum class TKind { kConstructor, kFunction, kNative };
  TKind kind = TKind::kFunction;
  std::string name;
  std::string params;            // "(a, b)"; for a native, from its doc's call form
  std::vector<std::string> doc;  // the comment lines without "//" and one blank
};

struct TClassDoc {
  std::string name;        // the short name, such as Sprite
  std::string dottedName;  // classes.scr.Sprite
  std::string superclass;  // as the extends clause writes it; empty without one
  std::vector<std::string> doc;
  std::vector<TMemberDoc> members;  // public members in source order
};

// Reads the doc comments of one class source (kernel text).
TClassDoc ReadClassDoc(std::string_view source, std::string name, std::string dottedName);

}  // namespace lumov
