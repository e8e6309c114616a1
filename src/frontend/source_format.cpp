#include "frontend/source_format.h"

#include <algorithm>

#include "frontend/source_outline.h"

namespace lumov {
namespace {

// Tokens after which "-" and "!" stand for a value of their own (a binary
// operator follows them), so a "-" after one of these is a subtraction.
bool EndsOperand(std::string_view rule) {
  return rule == "SYMBOL" || rule == "NUM" || rule == "STRING" || rule == ")" || rule == "null" ||
         rule == "++" || rule == "--";
}

class TFormatter {
 public:
  TFormatter(std::string_view source, const TSourceOutline& outline)
      : src_(source), tokens_(outline.tokens) {
    size_t lf = source.find('\n');
    lineEnd_ = lf != std::string_view::npos && lf > 0 && source[lf - 1] == '\r' ? "\r\n" : "\n";
  }

  // False when a byte outside the tokens is more than a blank.
  bool Run(std::string& out) {
    size_t pos = 0;
    for (size_t i = 0; i < tokens_.size(); ++i) {
      if (!OnlyBlanks(pos, tokens_[i].offset)) return false;
      if (i > 0) Separate(i, LineEndsBetween(pos, tokens_[i].offset));
      Emit(i);
      pos = tokens_[i].offset + tokens_[i].length;
    }
    if (!OnlyBlanks(pos, src_.size())) return false;
    if (!tokens_.empty()) out_ += lineEnd_;
    out = std::move(out_);
    return true;
  }

 private:
  bool OnlyBlanks(size_t from, size_t to) const {
    for (size_t i = from; i < to; ++i) {
      if (static_cast<unsigned char>(src_[i]) > 0x20 || src_[i] == '\0') return false;
    }
    return true;
  }
  int LineEndsBetween(size_t from, size_t to) const {
    int n = 0;
    for (size_t i = from; i < to; ++i) n += src_[i] == '\n';
    return n;
  }
  // The blanks before offset on its line; -1 when a tab is among them.
  int OwnIndentation(size_t offset) const {
    int blanks = 0;
    while (offset > 0 && src_[offset - 1] != '\n' && src_[offset - 1] != '\r') {
      if (src_[offset - 1] != ' ') return -1;
      ++blanks;
      --offset;
    }
    return blanks;
  }
  std::string_view Rule(size_t i) const { return tokens_[i].rule; }
  std::string_view Text(size_t i) const {
    return src_.substr(tokens_[i].offset, tokens_[i].length);
  }
  bool IsLineComment(size_t i) const { return Rule(i) == "COMM" && Text(i).substr(0, 2) == "//"; }

  // The code token before i, skipping comments; -1 at the start.
  long CodeBefore(size_t i) const {
    long j = static_cast<long>(i) - 1;
    while (j >= 0 && Rule(j) == "COMM") --j;
    return j;
  }

  void NewLines(int count) {
    for (int k = 0; k < count; ++k) out_ += lineEnd_;
    int blanks = 2 * level_;
    out_.append(static_cast<size_t>(std::max(blanks, 0)), ' ');
  }

  void Separate(size_t i, int lineEnds) {
    std::string_view prev = Rule(i - 1);
    std::string_view cur = Rule(i);
    int blankRun = std::min(std::max(lineEnds, 1), 2);
    // Breaks the layout makes whatever the person wrote.
    bool forced = IsLineComment(i - 1) || (prev == "{" && cur != "}") ||
                  (cur == "}" && prev != "{") ||
                  (prev == ";" && parens_ == 0 && cur != "else" && !(cur == "COMM" && !lineEnds)) ||
                  (prev == "}" && cur != "else" && cur != ";" && cur != ")" && cur != "," &&
                   !(cur == "COMM" && !lineEnds));
    if (cur == "}") --level_;
    if (forced) {
      NewLines(blankRun);
      statementOpen_ = false;
      return;
    }
    if (prev == "}" && cur == "else") {
      out_ += ' ';
      return;
    }
    if (lineEnds > 0) {
      bool startsStatement = prev == ";" && cur == "else";
      if (startsStatement || !statementOpen_) {
        NewLines(startsStatement ? blankRun : 1);
        statementOpen_ = statementOpen_ && !startsStatement;
        return;
      }
      // A line that goes on with a statement keeps an indentation deeper
      // than the statement's (it may line up with a parenthesis above);
      // otherwise it stands two levels in.
      int own = OwnIndentation(tokens_[i].offset);
      int statement = 2 * level_;
      out_ += lineEnd_;
      out_.append(static_cast<size_t>(own >= statement + 2 ? own : statement + 4), ' ');
      return;
    }
    // A comment after code on its line stands two blanks off.
    if (cur == "COMM") {
      out_ += "  ";
    } else if (NeedsBlank(i)) {
      out_ += ' ';
    }
  }

  bool NeedsBlank(size_t i) const {
    std::string_view prev = Rule(i - 1);
    std::string_view cur = Rule(i);
    if (cur == "COMM" || prev == "COMM") return true;
    if (cur == ";" || cur == "," || cur == ")" || cur == "." || cur == "++" || cur == "--") {
      return false;
    }
    if (prev == "(" || prev == ".") return false;
    if (prev == "{" && cur == "}") return false;
    if ((prev == "-" || prev == "!") && IsUnary(i - 1)) return false;
    if (cur == "(") return !(prev == "SYMBOL");
    return true;
  }

  bool IsUnary(size_t i) const {
    if (Rule(i) == "!") return true;
    long before = CodeBefore(i);
    return before < 0 || !EndsOperand(Rule(before));
  }

  void Emit(size_t i) {
    std::string_view rule = Rule(i);
    out_ += Text(i);
    if (rule == "COMM") return;
    statementOpen_ = true;
    if (rule == "(") ++parens_;
    if (rule == ")" && parens_ > 0) --parens_;
    if (rule == "{") {
      ++level_;
      parens_ = 0;
    }
    if (rule == "}") {
      level_ = std::max(level_, 0);
      parens_ = 0;
    }
    if (rule == ";" && parens_ == 0) statementOpen_ = false;
    if (rule == "{" || rule == "}") statementOpen_ = false;
  }

  std::string_view src_;
  const std::vector<TOutlineToken>& tokens_;
  std::string lineEnd_;
  std::string out_;
  int level_ = 0;
  int parens_ = 0;
  bool statementOpen_ = false;
};

bool SameTokens(const TSourceOutline& a, std::string_view aText, const TSourceOutline& b,
                std::string_view bText) {
  if (a.tokens.size() != b.tokens.size()) return false;
  for (size_t i = 0; i < a.tokens.size(); ++i) {
    if (a.tokens[i].rule != b.tokens[i].rule || a.TokenText(aText, i) != b.TokenText(bText, i)) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string FormatClassSource(std::string_view source) {
  if (source.find('\0') != std::string_view::npos) return std::string(source);
  TSourceOutline outline = ReadSourceOutline(source);
  std::string out;
  if (!TFormatter(source, outline).Run(out)) return std::string(source);
  // The layout never joins two tokens into one or splits one; should a
  // layout rule ever do so, the text stays as it was.
  TSourceOutline check = ReadSourceOutline(out);
  if (!SameTokens(outline, source, check, out)) return std::string(source);
  return out;
}

}  // namespace lumov
