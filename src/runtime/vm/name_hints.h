// Hints for a name that was mistyped: the one known name a single edit away
// (a letter added, left out, changed, or two neighbours swapped; letter case
// ignored), written as a note line to put under the error:
//
//   Method addScor is not defined.
//   note: did you mean addScore?
//
// Notes come with readable texts only (see catalogue.h): with the original
// texts an error is exactly its catalogue pieces.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumov {

class TScriptClass;

// Whether a and b differ by exactly one edit (ASCII case ignored).
bool OneEditApart(std::string_view a, std::string_view b);
// The only candidate one edit away from name; empty when there is none or
// more than one.
std::string NearestName(std::string_view name, const std::vector<std::string>& candidates);

// "\nnote: " and the text, or nothing when the texts are the original ones
// or text is empty.
std::string NoteLine(const std::string& text);
// A note naming the suggestion ("did you mean addScore?"), or nothing.
std::string DidYouMean(const std::string& suggestion);

// The note for a method name the class does not have (its own and its
// inherited methods are the candidates).
std::string MethodNameHint(const TScriptClass* cls, std::string_view name);
// The note for a field the object's class does not have (its fields are
// the candidates).
std::string FieldNameHint(const TScriptClass* cls, std::string_view name);
// The note for a global variable ("$name") that holds nothing: the globals
// the run has named are the candidates.
std::string GlobalNameHint(std::string_view name);

}  // namespace lumov
