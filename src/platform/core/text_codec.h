// Conversion between the kernel's text (code page 932 bytes) and UTF-8, used
// only at the edges: the log, message boxes, font rendering, host file names.
#pragma once

#include <string>
#include <string_view>

namespace lumov {

// Bytes that do not convert are replaced by '?'; the result is always valid.
std::string Cp932ToUtf8(std::string_view cp932);
std::string Utf8ToCp932(std::string_view utf8);

}  // namespace lumov
