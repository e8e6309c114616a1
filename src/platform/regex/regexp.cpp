// Match, substitute and split over compiled Perl-style programs.
#include "platform/regex/regexp.h"

#include "platform/regex/regex_program.h"

namespace lumov {

using regex_detail::CompiledProgram;
using regex_detail::FindMatch;
using regex_detail::TSpan;

namespace {

std::string SpanText(std::string_view text, const TSpan& span) {
  if (span.begin == PCRE2_UNSET || span.end < span.begin) return {};
  return std::string(text.substr(span.begin, span.end - span.begin));
}

}  // namespace

std::string TBRegExp2::Group(int index) const {
  if (index < 0 || index >= GroupCount()) return {};
  return groups_[index].text;
}

bool TBRegExp2::GroupMatched(int index) const {
  return index >= 0 && index < GroupCount() && groups_[index].matched;
}

bool TBRegExp2::Match(std::string_view pattern, std::string_view text) {
  auto program = CompiledProgram(pattern);
  if (program->substitution) {
    throw ERegexError("a substitution cannot be used as a match: " + std::string(pattern));
  }
  if (text.empty()) return false;
  std::vector<TSpan> spans;
  if (!FindMatch(*program, text, 0, 0, spans)) return false;
  groups_.clear();
  for (const TSpan& s : spans) groups_.push_back({s.begin != PCRE2_UNSET, SpanText(text, s)});
  before_ = std::string(text.substr(0, spans[0].begin));
  after_ = std::string(text.substr(spans[0].end));
  return true;
}

int TBRegExp2::Substitute(std::string_view pattern, std::string& text) {
  auto program = CompiledProgram(pattern);
  if (!program->substitution) {
    throw ERegexError("not a substitution: " + std::string(pattern));
  }
  if (text.empty()) return 0;
  std::string result;
  std::vector<TSpan> spans;
  size_t copied = 0;  // text before this offset is already in result
  size_t start = 0;
  uint32_t options = 0;
  int count = 0;
  while (start <= text.size()) {
    if (!FindMatch(*program, text, start, options, spans)) {
      if (options == 0) break;
      // No non-empty match right after an empty one: move on by one byte.
      options = 0;
      ++start;
      continue;
    }
    const TSpan whole = spans[0];
    result.append(text, copied, whole.begin - copied);
    for (const auto& part : program->replacement) {
      if (part.group < 0) {
        result += part.literal;
      } else if (static_cast<size_t>(part.group) < spans.size()) {
        result += SpanText(text, spans[part.group]);
      }
    }
    copied = whole.end;
    ++count;
    groups_.clear();
    for (const TSpan& s : spans) groups_.push_back({s.begin != PCRE2_UNSET, SpanText(text, s)});
    before_ = text.substr(0, whole.begin);
    after_ = text.substr(whole.end);
    if (!program->global) break;
    start = whole.end;
    // After an empty match, the next one may not be empty at the same place.
    options = whole.begin == whole.end ? (PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED) : 0;
  }
  if (count == 0) return 0;
  result.append(text, copied, std::string::npos);
  text = std::move(result);
  return count;
}

std::vector<std::string> TBRegExp2::Split(std::string_view pattern, std::string_view text,
                                          int limit) {
  auto program = CompiledProgram(pattern);
  if (program->substitution) {
    throw ERegexError("a substitution cannot be used to split: " + std::string(pattern));
  }
  std::vector<std::string> out;
  if (text.empty()) return out;
  std::vector<TSpan> spans;
  size_t fieldStart = 0;
  int fields = 0;
  while (limit <= 0 || fields < limit - 1) {
    // A match may not be empty where the current field begins: that is what
    // keeps a zero-width match at the start from giving an empty first field,
    // and what moves an empty pattern on one byte at a time.
    if (!FindMatch(*program, text, fieldStart, PCRE2_NOTEMPTY_ATSTART, spans)) break;
    out.emplace_back(text.substr(fieldStart, spans[0].begin - fieldStart));
    ++fields;
    for (size_t g = 1; g < spans.size(); ++g) out.push_back(SpanText(text, spans[g]));
    fieldStart = spans[0].end;
  }
  out.emplace_back(text.substr(fieldStart));
  if (limit == 0) {
    while (!out.empty() && out.back().empty()) out.pop_back();
  }
  return out;
}

bool RegexMatches(std::string_view pattern, std::string_view text) {
  TBRegExp2 re;
  return re.Match(pattern, text);
}

std::string RegexSubstituted(std::string_view pattern, std::string_view text) {
  TBRegExp2 re;
  std::string out(text);
  re.Substitute(pattern, out);
  return out;
}

}  // namespace lumov
