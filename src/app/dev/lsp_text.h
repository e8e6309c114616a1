// Texts as the language server holds them: the client's UTF-8 text beside
// the kernel text (code page 932) the compiler reads, with the same lines,
// and positions converted between kernel byte offsets and the client's
// line/character positions in the negotiated unit (UTF-16 code units unless
// the client offered UTF-8 or UTF-32). Also file URIs and host paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumov {

enum class TPositionEncoding { kUtf16, kUtf8, kUtf32 };

struct TLspPosition {
  int line = 0;
  int character = 0;
};

// Where a line begins; LF, CR LF and a lone CR each end a line.
std::vector<size_t> LineStarts(std::string_view text);

// A character of the client's text the kernel's code page lacks.
struct TCharProblem {
  size_t kernelOffset = 0;  // where its stand-in "?" is in the kernel text
  uint32_t codePoint = 0;
};

// Both forms of one text, line for line and character for character.
struct TTextView {
  std::string utf8;
  std::string kernel;
  std::vector<size_t> utf8Lines;
  std::vector<size_t> kernelLines;
  std::vector<TCharProblem> problems;
  bool byteOrderMark = false;  // the text began with U+FEFF (a blank in the kernel text)

  static TTextView FromUtf8(std::string utf8);
  static TTextView FromKernel(std::string kernel);

  TLspPosition PositionOf(size_t kernelOffset, TPositionEncoding encoding) const;
  size_t KernelOffsetOf(const TLspPosition& position, TPositionEncoding encoding) const;
  // The byte offset in utf8 of a position.
  size_t Utf8OffsetOf(const TLspPosition& position, TPositionEncoding encoding) const;
  TLspPosition End(TPositionEncoding encoding) const;
};

// "file:///a/b%20c.lumov" -> "/a/b c.lumov"; empty for another scheme.
std::string UriToPath(std::string_view uri);
std::string PathToUri(std::string_view path);

}  // namespace lumov
