/*
 * Builds the UTF-8 and the kernel form of a text side by side and converts positions between them,
 * and turns file URIs into paths and back. The two forms differ in bytes per character but must
 * agree in lines and in characters per line, for the conversions count characters in one form and
 * step over as many in the other. FromUtf8 keeps to this by giving exactly one kernel character
 * for each character it reads, a broken byte included. The line tables are computed once, when a
 * view is built, so a change to either text calls for a new view.
 */
#include "app/dev/lsp_text.h"

#include <algorithm>
#include <cctype>

#include "platform/core/file_text.h"
#include "platform/core/text_codec.h"

namespace lumov {
namespace {

// One UTF-8 character at i: its code point and length (a broken byte is one
// character of its own).
uint32_t DecodeUtf8(std::string_view s, size_t i, size_t& length) {
  // The leading bits of the first byte give the length. E3 81 82 has 1110 in front, so n is 3, and
  // the bits 3, 1 and 2 are shifted together to 0x3042.
  auto b = static_cast<unsigned char>(s[i]);
  size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  // A stray continuation byte or a character cut off by the end of the text counts as one byte, so
  // the callers' loops always move forward.
  if (n == 0 || i + n > s.size()) {
    length = 1;
    return 0xFFFD;
  }
  uint32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
  for (size_t k = 1; k < n; ++k) {
    auto c = static_cast<unsigned char>(s[i + k]);
    if ((c >> 6) != 2) {
      length = 1;
      return 0xFFFD;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  length = n;
  return cp;
}

// A character of kernel text at i: a lead byte takes the next byte with it.
size_t KernelCharLength(std::string_view s, size_t i) {
  // Bytes from 0xA0 to 0xDF stand alone in code page 932 and are not lead bytes. A lead byte just
  // before a line break is counted alone, or the step would run over the end of the line that
  // LineStarts found.
  auto b = static_cast<unsigned char>(s[i]);
  bool lead = (b >= 0x80 && b <= 0x9F) || b >= 0xE0;
  return lead && i + 1 < s.size() && s[i + 1] != '\r' && s[i + 1] != '\n' ? 2 : 1;
}

// The offset just behind the last character of a line, without its line break. The line must exist
// in starts; an empty line gives its own start.
size_t LineEnd(std::string_view text, const std::vector<size_t>& starts, size_t line) {
  size_t end = line + 1 < starts.size() ? starts[line + 1] : text.size();
  while (end > starts[line] && (text[end - 1] == '\n' || text[end - 1] == '\r')) --end;
  return end;
}

// How far one character moves the client's column. U+1F600 counts 4 in UTF-8, 2 in UTF-16 and 1 in
// UTF-32.
size_t Units(uint32_t cp, size_t utf8Length, TPositionEncoding encoding) {
  switch (encoding) {
    case TPositionEncoding::kUtf8:
      return utf8Length;
    case TPositionEncoding::kUtf32:
      return 1;
    case TPositionEncoding::kUtf16:
      break;
  }
  return cp >= 0x10000 ? 2 : 1;
}

}  // namespace

// The result always has at least one entry, and a text that ends with a line break has an empty
// last line. "a\r\nb\r" gives 0, 3 and 5: the LF after a CR is skipped so that the pair ends one
// line, not two.
std::vector<size_t> LineStarts(std::string_view text) {
  std::vector<size_t> starts{0};
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      starts.push_back(i + 1);
    } else if (text[i] == '\n') {
      starts.push_back(i + 1);
    }
  }
  return starts;
}

TTextView TTextView::FromUtf8(std::string utf8) {
  TTextView v;
  v.utf8 = std::move(utf8);
  std::string_view s = v.utf8;
  v.kernel.reserve(s.size());
  size_t i = 0;
  if (s.substr(0, 3) == "\xEF\xBB\xBF") {
    v.byteOrderMark = true;
    // The mark becomes one blank, not nothing, so that the characters of the first line still pair
    // up.
    v.kernel.push_back(' ');
    i = 3;
  }
  while (i < s.size()) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      v.kernel.push_back(s[i++]);
      continue;
    }
    size_t j = i;
    while (j < s.size() && static_cast<unsigned char>(s[j]) >= 0x80) ++j;
    // A run of non-ASCII bytes is converted in one go if it is valid. Otherwise the code below
    // takes its first character alone and the loop tries the rest again, so one bad byte does not
    // spoil its neighbours.
    std::string_view run = s.substr(i, j - i);
    if (IsValidUtf8(run)) {
      std::string out;
      // The result is the offset in run where conversion stopped, or npos if all of it was
      // converted. What came before the stop is in out and is kept.
      size_t stop = Utf8ToCp932Strict(run, out);
      v.kernel += out;
      if (stop == std::string_view::npos) {
        i = j;
        continue;
      }
      i += stop;
    }
    // The first character of the rest does not convert: a "?" stands in.
    size_t length = 1;
    uint32_t cp = DecodeUtf8(s, i, length);
    std::string one;
    if (cp != 0xFFFD && Utf8ToCp932Strict(s.substr(i, length), one) == std::string_view::npos) {
      v.kernel += one;
    } else {
      // The offset is noted before the "?" is added and so points at it. A broken byte is reported
      // as 0xFFFD.
      v.problems.push_back({v.kernel.size(), cp});
      v.kernel.push_back('?');
    }
    i += length;
  }
  v.utf8Lines = LineStarts(v.utf8);
  v.kernelLines = LineStarts(v.kernel);
  return v;
}

TTextView TTextView::FromKernel(std::string kernel) {
  TTextView v;
  v.kernel = std::move(kernel);
  v.utf8 = Cp932ToUtf8(v.kernel);
  v.utf8Lines = LineStarts(v.utf8);
  v.kernelLines = LineStarts(v.kernel);
  return v;
}

TLspPosition TTextView::PositionOf(size_t offset, TPositionEncoding encoding) const {
  offset = std::min(offset, kernel.size());
  auto it = std::upper_bound(kernelLines.begin(), kernelLines.end(), offset);
  size_t line = static_cast<size_t>(it - kernelLines.begin()) - 1;
  size_t end = LineEnd(kernel, kernelLines, line);
  size_t chars = 0;
  // An offset inside a two-byte character counts that character whole, and one inside a line break
  // counts as the end of the line.
  for (size_t i = kernelLines[line]; i < std::min(offset, end);) {
    i += KernelCharLength(kernel, i);
    ++chars;
  }
  TLspPosition p;
  p.line = static_cast<int>(line);
  if (line >= utf8Lines.size()) return p;
  size_t u = utf8Lines[line];
  size_t uEnd = LineEnd(utf8, utf8Lines, line);
  size_t units = 0;
  for (size_t c = 0; c < chars && u < uEnd; ++c) {
    size_t length = 1;
    uint32_t cp = DecodeUtf8(utf8, u, length);
    // The byte-order mark is the first character of the kernel text too.
    units += Units(cp, length, encoding);
    u += length;
  }
  p.character = static_cast<int>(units);
  return p;
}

// Positions out of range are clamped: a negative line gives 0, a line past the last the end of the
// text, and a column past the line its end. A column between the two halves of a UTF-16 pair moves
// on to the end of that character.
size_t TTextView::Utf8OffsetOf(const TLspPosition& position, TPositionEncoding encoding) const {
  if (position.line < 0) return 0;
  if (static_cast<size_t>(position.line) >= utf8Lines.size()) return utf8.size();
  size_t line = static_cast<size_t>(position.line);
  size_t u = utf8Lines[line];
  size_t uEnd = LineEnd(utf8, utf8Lines, line);
  size_t units = 0;
  while (u < uEnd && units < static_cast<size_t>(std::max(position.character, 0))) {
    size_t length = 1;
    uint32_t cp = DecodeUtf8(utf8, u, length);
    units += Units(cp, length, encoding);
    u += length;
  }
  return u;
}

// Goes by way of the UTF-8 text: the position becomes a byte offset there, the characters up to it
// are counted, and the same number is stepped over in the kernel line.
size_t TTextView::KernelOffsetOf(const TLspPosition& position, TPositionEncoding encoding) const {
  if (position.line < 0) return 0;
  if (static_cast<size_t>(position.line) >= kernelLines.size()) return kernel.size();
  size_t line = static_cast<size_t>(position.line);
  size_t target = Utf8OffsetOf(position, encoding);
  size_t chars = 0;
  for (size_t u = utf8Lines[line]; u < target;) {
    size_t length = 1;
    DecodeUtf8(utf8, u, length);
    u += length;
    ++chars;
  }
  size_t k = kernelLines[line];
  size_t kEnd = LineEnd(kernel, kernelLines, line);
  for (size_t c = 0; c < chars && k < kEnd; ++c) k += KernelCharLength(kernel, k);
  return k;
}

TLspPosition TTextView::End(TPositionEncoding encoding) const {
  return PositionOf(kernel.size(), encoding);
}

std::string UriToPath(std::string_view uri) {
  constexpr std::string_view kScheme = "file://";
  if (uri.substr(0, kScheme.size()) != kScheme) return {};
  std::string_view rest = uri.substr(kScheme.size());
  size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return {};
  rest = rest.substr(slash);  // an authority (usually empty or "localhost") is dropped
  std::string path;
  for (size_t i = 0; i < rest.size(); ++i) {
    // A "%" without two hex digits after it stays as it is. An escaped "?" or "#" is decoded here
    // and so does not end the path as a bare one does.
    if (rest[i] == '%' && i + 2 < rest.size() &&
        std::isxdigit(static_cast<unsigned char>(rest[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(rest[i + 2]))) {
      path.push_back(static_cast<char>(std::stoi(std::string(rest.substr(i + 1, 2)), nullptr, 16)));
      i += 2;
    } else if (rest[i] == '?' || rest[i] == '#') {
      break;
    } else {
      path.push_back(rest[i]);
    }
  }
  return path;
}

std::string PathToUri(std::string_view path) {
  static const char* kHex = "0123456789ABCDEF";
  std::string uri = "file://";
  // Escapes byte by byte, so a character of several UTF-8 bytes becomes several escapes. The cast
  // to unsigned keeps c >> 4 within the 16 digits for bytes from 0x80 up.
  for (char ch : path) {
    auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      uri.push_back(ch);
    } else {
      uri.push_back('%');
      uri.push_back(kHex[c >> 4]);
      uri.push_back(kHex[c & 15]);
    }
  }
  return uri;
}

}  // namespace lumov
