/*
 * Turns a file's bytes into code page 932 text, or reports where that is impossible.
 * FileTextToKernel passes ASCII and malformed UTF-8 through unchanged and converts the rest with
 * Utf8ToCp932Strict, whose result is used as npos for success or else the byte offset of the first
 * character it cannot convert. From that offset it fills a TFileTextError, which
 * DescribeFileTextError turns into a message with the line and a caret. DecodeOne is their shared
 * step through UTF-8.
 */
#include "platform/core/file_text.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/text_codec.h"

namespace lumov {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The length of the UTF-8 sequence at `at` and its code point; 0 when the
// bytes there are not a well-formed sequence (overlong forms, surrogates and
// values above U+10FFFF included).
size_t DecodeOne(std::string_view s, size_t at, uint32_t& cp) {
  const auto b = [&](size_t k) { return static_cast<uint8_t>(s[at + k]); };
  const uint8_t lead = b(0);
  size_t n;
  if (lead < 0x80) {
    cp = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    cp = lead & 0x07;
  } else {
    return 0;
  }
  // Checked before the continuation bytes are read, so a sequence cut off by the end of the text
  // is refused, not read past.
  if (at + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(k) & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (b(k) & 0x3F);
  }
  // The checks above let these through: E0 80 80 decodes to 0, and ED A0 80 to the surrogate
  // U+D800. Two-byte overlong forms already fail because leads start at 0xC2.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF)) {
    return 0;
  }
  return n;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  uint32_t cp;
  for (size_t at = 0; at < bytes.size();) {
    const size_t n = DecodeOne(bytes, at, cp);
    if (n == 0) return false;
    at += n;
  }
  return true;
}

bool FileTextToKernel(std::string_view bytes, std::string& text, TFileTextError& error) {
  const bool bom = bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark;
  bool ascii = true;
  for (char c : bytes) {
    if (static_cast<uint8_t>(c) >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (ascii || !IsValidUtf8(bytes)) {
    text.assign(bytes);
    return true;
  }
  // Dropped before the conversion, so that stop, the column and lineText all leave the mark out.
  if (bom) bytes.remove_prefix(kByteOrderMark.size());
  const size_t stop = Utf8ToCp932Strict(bytes, text);
  if (stop == std::string_view::npos) return true;

  error = {1, 1, 0, {}};
  uint32_t cp = 0;
  for (size_t at = 0; at < stop;) {
    const size_t n = DecodeOne(bytes, at, cp);
    if (bytes[at] == '\n') {
      ++error.line;
      error.column = 1;
    } else {
      ++error.column;
    }
    at += n;
  }
  DecodeOne(bytes, stop, error.codePoint);
  // With stop 0, stop - 1 would wrap round and rfind would search the whole text. For "ab\né" stop
  // is 3, the newline is at 2 and the line starts at 3.
  size_t lineStart = stop == 0 ? std::string_view::npos : bytes.rfind('\n', stop - 1);
  lineStart = lineStart == std::string_view::npos ? 0 : lineStart + 1;
  size_t lineEnd = bytes.find('\n', stop);
  if (lineEnd == std::string_view::npos) lineEnd = bytes.size();
  error.lineText = std::string(bytes.substr(lineStart, lineEnd - lineStart));
  if (!error.lineText.empty() && error.lineText.back() == '\r') error.lineText.pop_back();
  text.clear();
  return false;
}

std::string DescribeFileTextError(std::string_view path, const TFileTextError& error) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(error.codePoint));
  std::string text = std::string(path) + ":" + std::to_string(error.line) + ":" +
                     std::to_string(error.column) + ": the character " + code +
                     " is not in the kernel's character set (code page 932)";
  if (error.lineText.empty()) return text;
  // The caret counts characters of the kernel text: a double-byte one is two
  // blanks wide, a tab stays a tab.
  std::string line;
  for (std::string_view rest = error.lineText; !rest.empty();) {
    std::string part;
    size_t stop = Utf8ToCp932Strict(rest, part);
    line += part;
    if (stop == std::string_view::npos) break;
    // One "?" for each character the code page lacks.
    uint32_t cp = 0;
    size_t n = DecodeOne(rest, stop, cp);
    line += '?';
    // Dropping at least one byte keeps the loop moving even where DecodeOne finds no well-formed
    // sequence.
    rest.remove_prefix(stop + std::max<size_t>(n, 1));
  }
  std::string caret;
  int column = 1;
  // For a line of one double-byte character, a tab and "?", column 3 gives two blanks and a tab
  // before the caret.
  for (size_t i = 0; i < line.size() && column < error.column; ++column) {
    auto b = static_cast<unsigned char>(line[i]);
    bool wide = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    caret += line[i] == '\t' ? "\t" : wide ? "  " : " ";
    i += wide ? 2 : 1;
  }
  return text + "\n" + line + "\n" + caret + "^";
}

}  // namespace lumov
