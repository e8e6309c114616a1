// The bytes of the grammar text files in src/frontend/grammar/, compiled in
// by the build (the source defining these is generated from the files).
#pragma once

#include <string_view>

namespace lumov {

// grammar/lexical.grammar: the LexNode text.
std::string_view EmbeddedLexicalGrammar();
// grammar/syntax.grammar: the GramNode text.
std::string_view EmbeddedSyntaxGrammar();

}  // namespace lumov
