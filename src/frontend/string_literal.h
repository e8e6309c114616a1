// Decoding of a string literal's characters between its quotes: \n, \r, \t
// and \ before any other byte; a backslash that is the second byte of a
// two-byte character stays part of it.
#pragma once

#include <string>
#include <string_view>

namespace lumov {

std::string DecodeStringLiteral(std::string_view inner);

}  // namespace lumov
