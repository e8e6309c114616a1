/*
 * Appends and reads back the closing records of compiled class files and page programs. A class
 * file is read from its end: the mark, the length word before it, then the items, which leaves the
 * records that the checksum covers. ParseTrailer does this once for both public readers, which
 * turn its three-way result into their answers. Page programs carry the same kind of checksum in
 * text lines. Either trailer must be appended last, since its readers look for it at the very end.
 */
#include "frontend/class_file_trailer.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frontend/byte_encoding.h"
#include "frontend/compiler_fingerprint.h"

namespace lumov {
namespace {

constexpr std::string_view kTrailerMark = "LTRL";
constexpr std::string_view kPreFingerprintMark = "LSRC";
// The item that holds the checksum of the records begins with this.
constexpr std::string_view kChecksumItem = "checksum ";

// Copies the bytes because the offset need not be aligned. The caller makes sure that four bytes
// remain there.
uint32_t WordAt(std::string_view bytes, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

// The items of a trailer's body, which holds nothing else; nothing when one
// runs past the body or lacks its NUL.
std::optional<std::vector<std::string>> Items(std::string_view body) {
  std::vector<std::string> items;
  size_t at = 0;
  while (at < body.size()) {
    if (body.size() - at < 4) return std::nullopt;
    const uint32_t length = WordAt(body, at);
    at += 4;
    // The length counts the NUL, so "abc" is stored as 4 and an empty text as 1; 0 cannot occur.
    // Comparing with the bytes left avoids an overflowing sum.
    if (length == 0 || length > body.size() - at || body[at + length - 1] != '\0') {
      return std::nullopt;
    }
    items.emplace_back(body.substr(at, length - 1));
    at += length;
  }
  return items;
}

}  // namespace

std::string TrailerChecksum(std::string_view bytes) {
  uint64_t h = 14695981039346656037ull;
  // The cast keeps bytes above 0x7f from being sign-extended into the upper bits of the hash.
  for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char text[17];
  // Zero padding keeps the width at 16 digits, which IsIntactPageProgram counts on.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

void AppendClassFileTrailer(std::string& out, const TClassFileTrailer& trailer) {
  const size_t start = out.size();
  // Taken before the first item is added, so it covers the records alone.
  const std::string checksum = TrailerChecksum(out);
  PutString(out, trailer.source);
  PutString(out, trailer.compiler);
  PutString(out, std::string(kChecksumItem) + checksum);
  // Counts the items only, without this word or the mark: source "a" and compiler "b" take 6 bytes
  // each and the checksum item 30, giving 42.
  PutInt(out, static_cast<uint32_t>(out.size() - start));
  out += kTrailerMark;
}

namespace {

enum class TTrailerRead { kWhole, kMissing, kChecksumFails };

TTrailerRead ParseTrailer(std::string_view bytes, TClassFileTrailer* out) {
  const size_t tail = 4 + kTrailerMark.size();
  if (bytes.size() < tail || bytes.substr(bytes.size() - kTrailerMark.size()) != kTrailerMark) {
    return TTrailerRead::kMissing;
  }
  const uint32_t length = WordAt(bytes, bytes.size() - tail);
  // Checked before the subtraction below, which would wrap around on a longer length.
  if (length > bytes.size() - tail) return TTrailerRead::kMissing;
  const size_t body = bytes.size() - tail - length;
  std::optional<std::vector<std::string>> items = Items(bytes.substr(body, length));
  if (!items || items->size() < 2) return TTrailerRead::kMissing;
  // Items other than a checksum are passed over here.
  for (size_t i = 2; i < items->size(); ++i) {
    const std::string& item = (*items)[i];
    if (item.starts_with(kChecksumItem) &&
        item.substr(kChecksumItem.size()) != TrailerChecksum(bytes.substr(0, body)))
      return TTrailerRead::kChecksumFails;
  }
  if (out) *out = TClassFileTrailer{(*items)[0], (*items)[1]};
  return TTrailerRead::kWhole;
}

}  // namespace

std::optional<TClassFileTrailer> ReadClassFileTrailer(std::string_view bytes) {
  TClassFileTrailer trailer;
  if (ParseTrailer(bytes, &trailer) != TTrailerRead::kWhole) return std::nullopt;
  return trailer;
}

// Also false when the trailer is missing, so ReadClassFile asks this first and can then take an
// empty ReadClassFileTrailer as a missing one.
bool ClassFileChecksumFails(std::string_view bytes) {
  return ParseTrailer(bytes, nullptr) == TTrailerRead::kChecksumFails;
}

}  // namespace lumov

namespace lumov {

bool HasPreFingerprintTrailer(std::string_view bytes) {
  const size_t tail = 4 + kPreFingerprintMark.size();
  return bytes.size() >= tail &&
         bytes.substr(bytes.size() - kPreFingerprintMark.size()) == kPreFingerprintMark &&
         WordAt(bytes, bytes.size() - tail) <= bytes.size() - tail;
}

}  // namespace lumov

namespace lumov {
namespace {

constexpr std::string_view kChecksumLine = "// checksum ";
constexpr std::string_view kPageLine = "// page ";

}  // namespace

std::string CompilerCommentLine() {
  return "// compiler " + std::string(CompilerFingerprint()) + "\r\n";
}

void AppendPageProgramTrailer(std::string& text, std::string_view pageHash) {
  text += std::string(kPageLine) + std::string(pageHash) + "\r\n";
  // The compiler's line stays the last one; the checksum covers every other
  // line.
  const std::string checksum = TrailerChecksum(text + CompilerCommentLine());
  text += std::string(kChecksumLine) + checksum + "\r\n";
  text += CompilerCommentLine();
}

bool IsIntactPageProgram(std::string_view text, std::string_view pageHash) {
  const std::string compiler = CompilerCommentLine();
  // 12 characters of prefix, 16 digits and CR LF make 30, so the line is cut off by length,
  // without a search.
  const size_t checksumLength = kChecksumLine.size() + 16 + 2;
  if (!text.ends_with(compiler) || text.size() < compiler.size() + checksumLength) return false;
  const std::string_view rest = text.substr(0, text.size() - compiler.size());
  const std::string_view body = rest.substr(0, rest.size() - checksumLength);
  const std::string_view line = rest.substr(body.size());
  if (!line.starts_with(kChecksumLine) || !line.ends_with("\r\n")) return false;
  const std::string page = std::string(kPageLine) + std::string(pageHash) + "\r\n";
  return body.ends_with(page) &&
         line.substr(kChecksumLine.size(), 16) == TrailerChecksum(std::string(body) + compiler);
}

// Searches backwards from the end and does not verify the checksum.
std::string PageProgramPageHash(std::string_view text) {
  const size_t checksumAt = text.rfind(kChecksumLine);
  // An offset of 0 leaves no room for a page line and would make checksumAt - 1 wrap.
  if (checksumAt == std::string_view::npos || checksumAt == 0) return {};
  const size_t pageAt = text.rfind(kPageLine, checksumAt - 1);
  if (pageAt == std::string_view::npos) return {};
  const size_t start = pageAt + kPageLine.size();
  const size_t end = text.find("\r\n", start);
  if (end == std::string_view::npos || end > checksumAt) return {};
  return std::string(text.substr(start, end - start));
}

}  // namespace lumov
