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

// Offsets of every "\" that is a character of its own.
std::vector<size_t> Separators(std::string_view p) {
  std::vector<size_t> out;
  for (size_t i = 0; i < p.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(p[i]);
    if (IsLead(c) && i + 1 < p.size()) {
      ++i;
    } else if (c == '\\') {
      out.push_back(i);
    }
  }
  return out;
}

bool EndsWithSeparator(std::string_view p) {
  auto seps = Separators(p);
  return !seps.empty() && seps.back() + 1 == p.size();
}

std::string_view WithoutTrailingSeparator(std::string_view p) {
  return EndsWithSeparator(p) ? p.substr(0, p.size() - 1) : p;
}

std::string Folded(std::string_view p) {
  std::string out(p);
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (IsLead(c) && i + 1 < out.size()) {
      ++i;
    } else if (c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c - 'A' + 'a');
    }
  }
  return out;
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
  auto seps = Separators(d);
  if (seps.empty()) return {};
  // Everything after the last "\" goes, then that "\" itself.
  return std::string(d.substr(0, seps.back()));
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
  std::string fp = Folded(WithoutTrailingSeparator(p));
  std::string fd = Folded(WithoutTrailingSeparator(d));
  if (fp == fd) return true;
  if (fp.size() <= fd.size() || fp.compare(0, fd.size(), fd) != 0 || fp[fd.size()] != '\\') {
    return false;
  }
  // The "\" must be a character of its own, not the trail byte of one.
  for (size_t sep : Separators(fp)) {
    if (sep == fd.size()) return true;
  }
  return false;
}

bool SamePath(std::string_view a, std::string_view b) {
  return Folded(WithoutTrailingSeparator(a)) == Folded(WithoutTrailingSeparator(b));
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
  auto seps = Separators(p);
  std::string_view name = seps.empty() ? p : p.substr(seps.back() + 1);
  size_t dot = name.find_last_of('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

}  // namespace lumov
