// The text of a file as the kernel reads its sources, pages, projects and
// text files. The kernel's text is code page 932. A file that is valid UTF-8
// and not plain ASCII (a leading byte-order mark or any byte of 0x80 or more)
// is converted to it; every other file is taken as it is, so files already in
// code page 932 read unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lumov {

// Where a UTF-8 file holds a character code page 932 lacks.
struct TFileTextError {
  int line = 0;    // 1-based
  int column = 0;  // 1-based, in characters
  uint32_t codePoint = 0;
  std::string lineText;  // the line in the file's own bytes (UTF-8), without its end
};

bool IsValidUtf8(std::string_view bytes);

// The kernel text of the file's bytes. False, with `error` set, when the file
// is UTF-8 and holds a character that has no form in code page 932: the
// kernel never stands a substitute in for it.
bool FileTextToKernel(std::string_view bytes, std::string& text, TFileTextError& error);

// "PATH:LINE:COLUMN: the character U+00E9 is not in the kernel's character
// set (code page 932)"; `path` is given as the caller names the file. When
// the line is known, it follows (in kernel text, the character shown as "?")
// with a caret under the column, as every error with a place shows it.
std::string DescribeFileTextError(std::string_view path, const TFileTextError& error);

}  // namespace lumov
