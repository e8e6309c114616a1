// Regular expressions in Perl style with delimiters, as the kernel and its
// scripts write them: "/^([^=]+)=(.+)$/", "s/\.[^.]*$//", "s/\.\./@/g".
//
// Texts are kernel text (code page 932 bytes) and are matched byte by byte;
// double-byte characters in a pattern are taken as literal byte pairs, so a
// trail byte that happens to be "\" never escapes what follows.
//
// Accepted forms: /re/flags, m<d>re<d>flags, s<d>re<d>replacement<d>flags, with
// any punctuation as delimiter <d> and the bracket pairs (), [], {}, <>.
// Flags: i (ignore case), m (multi-line), s (dot matches line ends), x
// (extended), g (every match, for substitutions), k (double-byte text; always
// on here), o (accepted, no effect). Replacements know $1..$99, ${N}, $&, \1..\9
// and the escapes \n \r \t \\ \$ and \<delimiter>.
//
// An empty text never matches and is never changed. A malformed pattern raises
// ERegexError with a readable message. Compiled patterns are cached per text.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lumov {

class ERegexError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TBRegExp2 {
 public:
  // True when the pattern (a match form) matches somewhere in text; the groups
  // of that match and the text before and after it are kept.
  bool Match(std::string_view pattern, std::string_view text);

  // Applies a substitution form ("s/re/rep/flags") to text in place. Answers the
  // number of replacements made; 0 leaves text as it was. The groups of the last
  // replaced match are kept.
  int Substitute(std::string_view pattern, std::string& text);

  // Splits text at the matches of a match form, as Perl's split does: a
  // positive-width match at the start gives a leading empty field, a zero-width
  // match there does not; captured groups are returned between the fields;
  // limit > 0 gives at most limit fields (the last holds the rest), limit 0
  // removes trailing empty fields, limit < 0 keeps them.
  std::vector<std::string> Split(std::string_view pattern, std::string_view text, int limit = 0);

  // Groups of the last successful match, group 0 being the whole match. A group
  // that took no part in the match reads as empty text.
  int GroupCount() const { return static_cast<int>(groups_.size()); }
  std::string Group(int index) const;
  bool GroupMatched(int index) const;
  const std::string& Before() const { return before_; }
  const std::string& After() const { return after_; }

 private:
  struct TGroup {
    bool matched = false;
    std::string text;
  };
  std::vector<TGroup> groups_;
  std::string before_;
  std::string after_;
};

// One-shot helpers over a throw-away TBRegExp2.
bool RegexMatches(std::string_view pattern, std::string_view text);
std::string RegexSubstituted(std::string_view pattern, std::string_view text);

}  // namespace lumov
