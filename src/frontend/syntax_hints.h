// Notes for the common causes of a syntax error, read from the tokens around
// the place where parsing stopped (the last token that still fitted):
//   - a `var` after a statement: locals are declared before the statements;
//   - the next token on a later line: a `;` missing at the line's end.
// Like every note (see name_hints.h) they come with readable texts only.
#pragma once

#include <string>

namespace lumov {

class TLexList;

// "\nnote: ..." or nothing.
std::string SyntaxHint(const TLexList& tokens);

}  // namespace lumov
