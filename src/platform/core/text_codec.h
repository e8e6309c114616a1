// Conversion between the kernel's text (code page 932 bytes) and UTF-8, used
// only at the edges: the log, message boxes, font rendering, host file names.
#pragma once

#include <string>
#include <string_view>

namespace lumov {

// Bytes that do not convert are replaced by '?'; the result is always valid.
std::string Cp932ToUtf8(std::string_view cp932);
std::string Utf8ToCp932(std::string_view utf8);

// Converts valid UTF-8 without substitutes: answers the byte offset of the
// first character code page 932 lacks (cp932 then holds what came before
// it), or npos when all of it converted.
size_t Utf8ToCp932Strict(std::string_view utf8, std::string& cp932);

}  // namespace lumov
