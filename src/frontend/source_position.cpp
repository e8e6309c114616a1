#include "frontend/source_position.h"

namespace lumov {
namespace {

// The first byte of a double-byte character of the kernel's code page.
bool IsLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

}  // namespace

TSourcePoint LocateOffset(std::string_view text, size_t offset) {
  if (offset > text.size()) offset = text.size();
  TSourcePoint point;
  size_t lineStart = 0;
  size_t i = 0;
  while (i < offset) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\r' || c == '\n') {
      // CR LF counts as one line end; an offset between them stays on the line.
      size_t next = i + 1;
      if (c == '\r' && next < text.size() && text[next] == '\n') {
        if (next >= offset) break;
        ++next;
      }
      ++point.line;
      lineStart = next;
      i = next;
      continue;
    }
    i += IsLeadByte(c) && i + 1 < text.size() ? 2 : 1;
  }
  // Columns count characters from the line start to the offset.
  int32_t column = 1;
  for (size_t j = lineStart; j < offset && j < text.size();) {
    j += IsLeadByte(static_cast<unsigned char>(text[j])) && j + 1 < text.size() ? 2 : 1;
    ++column;
  }
  point.column = column;
  size_t lineEnd = text.find_first_of("\r\n", lineStart);
  if (lineEnd == std::string_view::npos) lineEnd = text.size();
  point.lineText = std::string(text.substr(lineStart, lineEnd - lineStart));
  return point;
}

std::string CaretLine(std::string_view lineText, int32_t column) {
  std::string caret;
  size_t j = 0;
  for (int32_t c = 1; c < column && j < lineText.size(); ++c) {
    unsigned char b = static_cast<unsigned char>(lineText[j]);
    if (IsLeadByte(b) && j + 1 < lineText.size()) {
      caret += "  ";
      j += 2;
    } else {
      caret += b == '\t' ? '\t' : ' ';
      j += 1;
    }
  }
  caret += '^';
  return caret;
}

}  // namespace lumov
