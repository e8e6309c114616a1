// Lays a class source out in the style of the kernel library and the
// examples: one statement a line, blocks indented by two blanks per level
// with "{" ending the line that opens them and "}" on a line of its own
// ("} else {" joined), one blank between a binary operator and its operands,
// none inside parentheses or before ",", ";" and ".". Line breaks a person
// made inside a statement stay, indented one level deeper; a run of blank
// lines becomes one.
//
// Only the blanks and line ends between tokens change: the tokens, comments
// included, come out as they went in, so the class compiles to the same
// code; formatting a formatted text changes nothing. A source with bytes
// that belong to no token (other than blanks and line ends) is given back
// as it is, since dropping them would lose what a person wrote.
#pragma once

#include <string>
#include <string_view>

namespace lumov {

std::string FormatClassSource(std::string_view source);

}  // namespace lumov
