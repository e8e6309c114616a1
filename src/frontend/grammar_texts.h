// The built-in grammar texts of the grammar component: the lexical structure
// (LexNode) and the syntax (GramNode) of the script language.
#pragma once

#include <string>
#include <vector>

namespace lumov {

const std::vector<std::string>& BuiltInLexNodeText();
const std::vector<std::string>& BuiltInGramNodeText();

}  // namespace lumov
