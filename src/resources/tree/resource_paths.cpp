// The path algebra over Windows-form kernel paths.
//
// Paths are code page 932 text: the second byte of a double-byte character may
// be "\" (0x5C) or an ASCII letter, so separators and case are found by
// walking characters, never by looking at single bytes.
#include "resources/tree/resource_paths.h"

#include <vector>

namespace lumov {
namespace {

bool IsLead(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// The offset where the character after the one at i starts.
size_t NextChar(std::string_view p, size_t i) {
  return IsLead(static_cast<unsigned char>(p[i])) && i + 1 < p.size() ? i + 2 : i + 1;
}

// Offsets of every "\" that is a character of its own.
// The separators of a relative path: "\" and, as scripts write paths on
// every host, "/" too (it is never the trail byte of a double-byte character).
std::vector<size_t> Separators(std::string_view p) {
  std::vector<size_t> out;
  for (size_t i = 0; i < p.size(); i = NextChar(p, i)) {
    if (p[i] == '\\' || p[i] == '/') out.push_back(i);
  }
  return out;
}

// The offset of the last "\" of its own, or npos. These helpers walk the
// characters without building lists: the tree compares paths thousands of
// times at start-up.
size_t LastSeparator(std::string_view p) {
  size_t last = std::string_view::npos;
  for (size_t i = 0; i < p.size(); i = NextChar(p, i)) {
    if (p[i] == '\\') last = i;
  }
  return last;
}

// Whether a character starts at offset pos (pos == size counts).
bool StartsCharacter(std::string_view p, size_t pos) {
  size_t i = 0;
  while (i < pos) i = NextChar(p, i);
  return i == pos;
}

bool EndsWithSeparator(std::string_view p) {
  return !p.empty() && p.back() == '\\' && StartsCharacter(p, p.size() - 1);
}

std::string_view WithoutTrailingSeparator(std::string_view p) {
  return EndsWithSeparator(p) ? p.substr(0, p.size() - 1) : p;
}

char FoldAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether the first n bytes of a and b are equal with ASCII letters folded,
// trail bytes of double-byte characters compared exactly. Both must hold at
// least n bytes. A lead byte is never a letter, so a lead byte on one side
// only ever meets its equal on the other, and the two walks stay in step.
bool SameFoldedPrefix(std::string_view a, std::string_view b, size_t n) {
  size_t i = 0;
  while (i < n) {
    if (IsLead(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
      if (a[i] != b[i]) return false;
      if (i + 1 < n && (i + 1 >= b.size() || a[i + 1] != b[i + 1])) return false;
      i += 2;
    } else {
      if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
      ++i;
    }
  }
  return true;
}

}  // namespace

bool IsAbsolutePath(std::string_view p) {
  if (p.empty()) return false;
  if (p[0] == '\\') return true;
  char c = p[0];
  bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return letter && p.size() >= 3 && p[1] == ':' && p[2] == '\\';
}

std::string ParentDir(std::string_view d) {
  d = WithoutTrailingSeparator(d);
  size_t last = LastSeparator(d);
  if (last == std::string_view::npos) return {};
  // Everything after the last "\" goes, then that "\" itself.
  return std::string(d.substr(0, last));
}

std::string ResolvePath(std::string_view p, std::string_view base) {
  if (p.empty()) return {};
  if (IsAbsolutePath(p)) return std::string(p);
  if (base.empty()) return {};
  std::string out(WithoutTrailingSeparator(base));
  size_t start = 0;
  auto seps = Separators(p);
  seps.push_back(p.size());
  for (size_t end : seps) {
    std::string_view part = p.substr(start, end - start);
    start = end + 1;
    if (part == "..") {
      out = ParentDir(out);
    } else if (part != ".") {
      out += '\\';
      out += part;
    }
  }
  return out;
}

bool IsUnderDir(std::string_view p, std::string_view d) {
  p = WithoutTrailingSeparator(p);
  d = WithoutTrailingSeparator(d);
  if (p.size() < d.size() || !SameFoldedPrefix(p, d, d.size())) return false;
  if (p.size() == d.size()) return true;
  // The "\" must be a character of its own, not the trail byte of one.
  return p[d.size()] == '\\' && StartsCharacter(p, d.size());
}

bool SamePath(std::string_view a, std::string_view b) {
  a = WithoutTrailingSeparator(a);
  b = WithoutTrailingSeparator(b);
  return a.size() == b.size() && SameFoldedPrefix(a, b, a.size());
}

std::string PathKey(std::string_view p) {
  p = WithoutTrailingSeparator(p);
  std::string out(p);
  for (size_t i = 0; i < out.size(); i = NextChar(out, i)) out[i] = FoldAscii(out[i]);
  return out;
}

std::string CommonDir(std::string_view a, std::string_view b) {
  std::string left(a);
  while (!left.empty() && !b.empty()) {
    if (IsUnderDir(left, b)) return std::string(b);
    if (IsUnderDir(b, left)) return left;
    left = ParentDir(left);
  }
  return {};
}

std::string MakeRelative(std::string_view p, std::string_view base) {
  if (!IsAbsolutePath(p) || base.empty()) return std::string(p);
  std::string_view path = WithoutTrailingSeparator(p);
  std::string dir(WithoutTrailingSeparator(base));
  std::string out;
  while (!IsUnderDir(path, dir)) {
    dir = ParentDir(dir);
    out += "..\\";
    if (dir.empty()) return std::string(path);
  }
  if (path.size() > dir.size()) out += path.substr(dir.size() + 1);
  return out;
}

std::string BaseName(std::string_view p) {
  size_t last = LastSeparator(p);
  std::string_view name = last == std::string_view::npos ? p : p.substr(last + 1);
  size_t dot = name.find_last_of('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

}  // namespace lumov
