// Source offsets as a person reads them: line and column of an offset in a
// class source, the line itself and a caret line under the column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lumov {

struct TSourcePoint {
  int32_t line = 1;      // 1-based; CR LF, LF and a lone CR each end a line
  int32_t column = 1;    // 1-based, in characters: a double-byte character is one
  std::string lineText;  // the line's bytes without its line end
};

// The point of offset in text (kernel text, as the compiler saw it). An
// offset past the end is taken as the end.
TSourcePoint LocateOffset(std::string_view text, size_t offset);

// Blanks under lineText up to column, then "^": a tab stays a tab and a
// double-byte character takes two blanks, so the caret stands under the
// column on a terminal.
std::string CaretLine(std::string_view lineText, int32_t column);

}  // namespace lumov
