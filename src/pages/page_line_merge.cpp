/*
 * Cuts the original text and the new lines into lines, gives each a normal form of its tags, and
 * pairs lines of equal form in rising order. The merge then walks the pairs: a paired line goes
 * out with the original's bytes, and the stretches between are filled from the unpaired lines of
 * both sides. LineMeaning alone decides what counts as equal; the page writer and the project file
 * edits compare lines with it too.
 */
#include "pages/page_line_merge.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace lumov {
namespace {

bool NameChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c >= 0x80;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A value as the file scanner decodes it: "%" and two hexadecimal digits are
// one byte.
std::string Decoded(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    // Both digits must lie inside the value: "%41" becomes "A" (4 * 16 + 1 = 65), while "%4" at
    // the end or "%zz" stays as it is.
    if (value[i] == '%' && i + 2 < value.size()) {
      int hi = HexDigit(value[i + 1]), lo = HexDigit(value[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(value[i]);
  }
  return out;
}

// The first tag name of a meaning ("" for none or a closing tag).
std::string FirstTag(std::string_view meaning) {
  if (meaning.size() < 2 || meaning[0] != '<' || meaning[1] == '/') return {};
  size_t end = 1;
  while (end < meaning.size() && NameChar(static_cast<unsigned char>(meaning[end]))) ++end;
  return std::string(meaning.substr(1, end - 1));
}

struct TLine {
  std::string text;  // without its line end
  std::string meaning;
};

std::vector<TLine> SplitOriginal(std::string_view text, bool& bareLf) {
  std::vector<TLine> lines;
  // Holds until some line ends in a CR, so one CR LF line makes the whole output CR LF; an empty
  // text starts false and gets CR LF as well.
  bareLf = !text.empty();
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
      bareLf = false;
    }
    lines.push_back({std::string(line), LineMeaning(line)});
    pos = end + 1;
  }
  return lines;
}

std::vector<TLine> SplitNew(const std::vector<std::string>& entries) {
  std::vector<TLine> lines;
  for (const std::string& entry : entries) {
    size_t pos = 0;
    while (true) {
      size_t end = entry.find("\r\n", pos);
      std::string_view line = std::string_view(entry).substr(
          pos, end == std::string::npos ? std::string::npos : end - pos);
      lines.push_back({std::string(line), LineMeaning(line)});
      if (end == std::string::npos) break;
      pos = end + 2;
    }
  }
  return lines;
}

// Pairs of (original index, new index) that say the same, in order, as
// many as a longest common subsequence finds; very long differing middles
// are paired greedily instead.
std::vector<std::pair<size_t, size_t>> Align(const std::vector<TLine>& a,
                                             const std::vector<TLine>& b) {
  std::vector<std::pair<size_t, size_t>> pairs;
  size_t head = 0;
  while (head < a.size() && head < b.size() && a[head].meaning == b[head].meaning) {
    pairs.emplace_back(head, head);
    ++head;
  }
  size_t tail = 0;
  // The bound leaves out lines the head has taken, so none is paired twice: for one line against
  // two equal ones the head takes one and the tail none.
  while (tail < a.size() - head && tail < b.size() - head &&
         a[a.size() - 1 - tail].meaning == b[b.size() - 1 - tail].meaning) {
    ++tail;
  }
  const size_t n = a.size() - head - tail, m = b.size() - head - tail;
  // The table takes four bytes a cell, about 16 MB at this bound; 2000 by 2000 lines still fit,
  // one line more goes the greedy way.
  constexpr size_t kMostCells = 4'000'000;
  if (n > 0 && m > 0 && n * m <= kMostCells) {
    // lengths[i][j]: the longest common run of a[head+i..] and b[head+j..].
    std::vector<uint32_t> lengths((n + 1) * (m + 1), 0);
    auto at = [&](size_t i, size_t j) -> uint32_t& { return lengths[i * (m + 1) + j]; };
    // Filled from the end, since a cell needs the row below and the column to its right; the extra
    // row and column of zeros stand for an empty rest.
    for (size_t i = n; i-- > 0;) {
      for (size_t j = m; j-- > 0;) {
        at(i, j) = a[head + i].meaning == b[head + j].meaning
                       ? at(i + 1, j + 1) + 1
                       : std::max(at(i + 1, j), at(i, j + 1));
      }
    }
    size_t i = 0, j = 0;
    while (i < n && j < m) {
      if (a[head + i].meaning == b[head + j].meaning) {
        pairs.emplace_back(head + i, head + j);
        ++i;
        ++j;
      } else if (at(i + 1, j) >= at(i, j + 1)) {
        ++i;
      } else {
        ++j;
      }
    }
  } else if (n > 0 && m > 0) {
    size_t i = 0;
    for (size_t j = 0; j < m && i < n; ++j) {
      for (size_t k = i; k < n; ++k) {
        if (a[head + k].meaning == b[head + j].meaning) {
          pairs.emplace_back(head + k, head + j);
          i = k + 1;
          break;
        }
      }
    }
  }
  // Counts down so that the pairs keep rising, which the merge needs to write every line once.
  for (size_t t = tail; t-- > 0;) pairs.emplace_back(a.size() - 1 - t, b.size() - 1 - t);
  return pairs;
}

}  // namespace

// A param tag with name="a%41" and an empty value attribute gives the tag param with name="aA"
// only. Attributes keep their order, so the same ones in another order make a different line.
std::string LineMeaning(std::string_view line) {
  std::string meaning;
  size_t i = 0;
  while (true) {
    i = line.find('<', i);
    if (i == std::string_view::npos) break;
    ++i;
    if (i < line.size() && line[i] == '/') {
      // A closing tag's name is never compared.
      meaning += "</>";
      size_t end = line.find('>', i);
      if (end == std::string_view::npos) break;
      i = end + 1;
      continue;
    }
    size_t start = i;
    while (i < line.size() && NameChar(static_cast<unsigned char>(line[i]))) ++i;
    meaning += "<" + std::string(line.substr(start, i - start));
    while (i < line.size()) {
      while (i < line.size() && static_cast<unsigned char>(line[i]) <= 32) ++i;
      if (i >= line.size()) break;
      if (line[i] == '>' || line[i] == '/') {
        // "/>" and ">" read alike for the tags that never have content.
        size_t end = line.find('>', i);
        i = end == std::string_view::npos ? line.size() : end + 1;
        break;
      }
      size_t nameStart = i;
      while (i < line.size() && NameChar(static_cast<unsigned char>(line[i]))) ++i;
      std::string name(line.substr(nameStart, i - nameStart));
      size_t open = line.find('"', i);
      if (open == std::string_view::npos) {
        i = line.size();
        break;
      }
      size_t close = line.find('"', open + 1);
      // An unclosed value runs to the end of the line; i then lies one past the end, which ends
      // the loop and makes the next find answer npos.
      if (close == std::string_view::npos) close = line.size();
      std::string value = Decoded(line.substr(open + 1, close - open - 1));
      i = close + 1;
      if (name.empty() && value.empty()) continue;
      // An empty value reads as a missing attribute.
      if (!value.empty()) meaning += " " + name + "=\"" + value + "\"";
    }
    meaning += ">";
  }
  return meaning;
}

std::string MergePageLines(std::string_view original, const std::vector<std::string>& entries,
                           const TTagMakesResource& tagMakesResource) {
  bool bareLf = false;
  std::vector<TLine> before = SplitOriginal(original, bareLf);
  std::vector<TLine> after = SplitNew(entries);
  const char* end = bareLf ? "\n" : "\r\n";
  std::vector<std::pair<size_t, size_t>> pairs = Align(before, after);

  // A line is judged by its first tag. A closing tag has no name here, so an unmatched one is
  // dropped, and without the callback only lines free of tags stay.
  auto inert = [&](const TLine& line) {
    std::string tag = FirstTag(line.meaning);
    if (line.meaning.empty()) return true;
    return !tag.empty() && tagMakesResource && !tagMakesResource(tag);
  };
  std::string out;
  size_t i = 0, j = 0;
  auto flushTo = [&](size_t untilI, size_t untilJ) {
    // Lines of the original that nothing matches: kept when they make no
    // resource, else gone; new lines that match nothing are written anew.
    for (; i < untilI; ++i) {
      if (inert(before[i])) out += before[i].text + end;
    }
    for (; j < untilJ; ++j) out += after[j].text + end;
  };
  // With the original A, a blank line, B and the new lines A, C, where B makes a resource, only A
  // is paired: the result is A, the blank line, C.
  for (auto [pi, pj] : pairs) {
    flushTo(pi, pj);
    out += before[pi].text + end;
    i = pi + 1;
    j = pj + 1;
  }
  flushTo(before.size(), after.size());
  return out;
}

}  // namespace lumov
