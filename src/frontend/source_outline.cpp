/*
 * Builds the outline in one forward pass over the tokens and answers position queries on the
 * result. The reader first copies the tokens and indexes those that are not comments; its
 * positions c and n count in that index, so code_ has to translate them before they reach
 * outline.tokens or DocAbove. Statement chooses by the leading keyword, handing methods to Method
 * and main-program code to Body, and each answers the position where reading goes on.
 */
#include "frontend/source_outline.h"

#include <algorithm>

#include "frontend/grammar_component.h"
#include "platform/core/ascii_case.h"

namespace lumov {
namespace {

class TOutlineReader {
 public:
  TOutlineReader(std::string_view source, TSourceOutline& outline)
      : source_(source), out_(outline) {}

  void Read() {
    // Tokenize stops at the first NUL byte and passes over bytes that no rule matches, so the
    // tokens can leave gaps and end before the source does.
    std::unique_ptr<TLexList> list = KernelGrammar().Tokenize(source_);
    out_.tokens.reserve(list->Count());
    for (size_t i = 0; i < list->Count(); ++i) {
      const TLexElem& t = list->Item(i);
      out_.tokens.push_back({t.RuleName(), t.Offset(), t.Text().size()});
      if (t.RuleName() != "COMM") code_.push_back(i);
    }
    // Every path through Statement must consume at least one token, or this loop would not end.
    // Body ensures it by heeding a declaring keyword only behind its first token and by stepping
    // over a lone "}".
    for (size_t c = 0; c < code_.size();) c = Statement(c);
  }

 private:
  // Past the last token this is an empty view, equal to no rule name, so callers look ahead
  // without a bounds check.
  std::string_view Rule(size_t c) const {
    return c < code_.size() ? out_.tokens[code_[c]].rule : std::string_view();
  }
  std::string_view Text(size_t c) const {
    if (c >= code_.size()) return {};
    const TOutlineToken& t = out_.tokens[code_[c]];
    return source_.substr(t.offset, t.length);
  }
  size_t Offset(size_t c) const {
    return c < code_.size() ? out_.tokens[code_[c]].offset : source_.size();
  }
  // Unlike the accessors above, this needs a c below code_.size().
  size_t End(size_t c) const {
    const TOutlineToken& t = out_.tokens[code_[c]];
    return t.offset + t.length;
  }

  // One declaration or top-level statement from c; answers where the next begins.
  size_t Statement(size_t c) {
    std::string_view rule = Rule(c);
    if (rule == "extends") {
      size_t n = c + 1;
      std::string name;
      while (Rule(n) == "SYMBOL" || Rule(n) == ".") name += std::string(Text(n++));
      if (!out_.hasExtends) {
        out_.hasExtends = true;
        out_.superclass = name;
        out_.superclassOffset = Offset(c + 1);
      }
      return Rule(n) == ";" ? n + 1 : n;
    }
    if (rule == "native" && Rule(c + 1) == "SYMBOL") {
      TOutlineMember m;
      m.kind = TOutlineMember::TKind::kNative;
      m.name = std::string(Text(c + 1));
      m.nameOffset = Offset(c + 1);
      m.start = Offset(c);
      size_t n = c + 2;
      m.end = Rule(n) == ";" ? End(n++) : End(c + 1);
      m.doc = DocAbove(source_, out_, code_[c]);
      out_.members.push_back(std::move(m));
      return n;
    }
    if ((rule == "function" || rule == "constructor" || rule == "destructor") &&
        Rule(c + 1) == "SYMBOL") {
      return Method(c);
    }
    // A statement of the main program: up to its ";" or a balanced block.
    return Body(c, nullptr, /*untilStatementEnd=*/true);
  }

  size_t Method(size_t c) {
    TOutlineMember m;
    std::string_view rule = Rule(c);
    m.kind = rule == "function"      ? TOutlineMember::TKind::kFunction
             : rule == "constructor" ? TOutlineMember::TKind::kConstructor
                                     : TOutlineMember::TKind::kDestructor;
    m.name = std::string(Text(c + 1));
    m.nameOffset = Offset(c + 1);
    m.start = Offset(c);
    m.doc = DocAbove(source_, out_, code_[c]);
    size_t n = c + 2;
    if (Rule(n) == "(") {
      // Stopping at "{" as well keeps an unclosed parameter list from swallowing the body.
      for (++n; n < code_.size() && Rule(n) != ")" && Rule(n) != "{"; ++n) {
        if (Rule(n) == "SYMBOL") m.params.emplace_back(Text(n));
      }
      if (Rule(n) == ")") ++n;
    }
    m.end = n > 0 ? End(n - 1) : m.start;
    if (Rule(n) != "{") {
      out_.members.push_back(std::move(m));
      return n;
    }
    m.bodyStart = Offset(n);
    size_t index = out_.members.size();
    // Stored before the body is read, because Body adds the locals to the stored entry; m is moved
    // from and must not be read after this.
    out_.members.push_back(std::move(m));
    size_t after = Body(n, &index, false);
    // Body can stop at a declaration inside an unclosed body, so the end comes from the last token
    // it consumed, which need not be a "}".
    out_.members[index].end = after > 0 ? End(after - 1) : out_.members[index].end;
    return after;
  }

  // Body adds locals as it passes their var, so only names declared before an assignment hide it.
  // In the main program m is null and nothing is local.
  bool IsLocal(const TOutlineMember* m, std::string_view name) const {
    if (!m) return false;
    auto same = [&](const std::string& s) { return SameIgnoringAsciiCase(s, name); };
    return std::any_of(m->params.begin(), m->params.end(), same) ||
           std::any_of(m->locals.begin(), m->locals.end(), same);
  }

  // The class an assignment's right side names: "new C(" or "this".
  std::string AssignedClass(size_t c) const {
    if (Rule(c) == "new") {
      std::string name;
      for (size_t n = c + 1; Rule(n) == "SYMBOL" || Rule(n) == "."; ++n) name += Text(n);
      return name;
    }
    // The ";" test keeps x = this.y; from counting as an assignment of the object itself.
    if (Rule(c) == "SYMBOL" && SameIgnoringAsciiCase(Text(c), "this") && Rule(c + 1) == ";") {
      return "this";
    }
    return {};
  }

  void NoteAssignment(size_t c, const TOutlineMember* m) {
    std::string_view name = Text(c);
    std::string assigned = Rule(c + 1) == "=" ? AssignedClass(c + 2) : std::string();
    if (IsLocal(m, name)) return;
    auto& list = name[0] == '$' ? out_.globals : out_.fields;
    if (name[0] == '$' && assigned.empty()) return;
    if (SameIgnoringAsciiCase(name, "this") || SameIgnoringAsciiCase(name, "super")) return;
    // One entry per name, ignoring case: a = 0; A = new C(); leaves a at its first offset with
    // class C, and a later new D() changes nothing.
    for (TOutlineField& f : list) {
      if (SameIgnoringAsciiCase(f.name, name)) {
        if (f.assignedClass.empty()) f.assignedClass = assigned;
        return;
      }
    }
    list.push_back({std::string(name), Offset(c), assigned});
  }

  // Tokens from c: a block "{ ... }" to its closing brace, or (at the top
  // level) one statement to its ";". Notes locals and assignments.
  size_t Body(size_t c, const size_t* memberIndex, bool untilStatementEnd) {
    int depth = 0;
    size_t n = c;
    for (; n < code_.size(); ++n) {
      std::string_view rule = Rule(n);
      TOutlineMember* m = memberIndex ? &out_.members[*memberIndex] : nullptr;
      if (rule == "{") {
        ++depth;
      } else if (rule == "}") {
        // At the top level, if (x) { a = 1; } ends here as depth falls from 1 to 0, and a
        // following else starts a statement of its own.
        if (--depth <= 0) return n + 1;
      } else if (rule == ";" && depth == 0 && untilStatementEnd) {
        return n + 1;
      } else if (n > c && (rule == "function" || rule == "constructor" || rule == "destructor" ||
                           rule == "native" || rule == "extends")) {
        // A declaration cannot stand inside a statement or a method: what
        // came before it is unfinished and ends here.
        return n;
      } else if (rule == "var" && m) {
        for (++n; n < code_.size() && Rule(n) != ";"; ++n) {
          if (Rule(n) == "SYMBOL") m->locals.emplace_back(Text(n));
        }
      } else if (rule == "SYMBOL" && (n == 0 || Rule(n - 1) != "." ||
                                      (n >= 2 && SameIgnoringAsciiCase(Text(n - 2), "this") &&
                                       Rule(n - 2) == "SYMBOL" && (n < 3 || Rule(n - 3) != ".")))) {
        // name = ... and this.name = ... assign a field of the class.
        std::string_view next = Rule(n + 1);
        // A name behind a dot gets here only after a plain this: in a.b = 1 neither a nor b is
        // noted, while this.b = 1 notes b.
        if (next == "=" || next == "+=" || next == "-=" || next == "++" || next == "--") {
          NoteAssignment(n, m);
        }
      }
    }
    return n;
  }

  std::string_view source_;
  TSourceOutline& out_;
  std::vector<size_t> code_;  // indexes of the tokens that are not comments
};

}  // namespace

std::vector<std::string> DocAbove(std::string_view source, const TSourceOutline& outline,
                                  size_t tokenIndex) {
  std::vector<std::string> lines;
  size_t below = tokenIndex;
  while (below > 0) {
    const TOutlineToken& c = outline.tokens[below - 1];
    std::string_view text = source.substr(c.offset, c.length);
    if (c.rule != "COMM" || text.substr(0, 2) != "//") break;
    // Only line ends and blanks between, and exactly one line end.
    size_t from = c.offset + c.length;
    size_t to = outline.tokens[below].offset;
    int lineEnds = 0;
    bool onlyBlanks = true;
    for (size_t i = from; i < to; ++i) {
      char ch = source[i];
      if (ch == '\n')
        ++lineEnds;
      else if (ch != ' ' && ch != '\t' && ch != '\r')
        onlyBlanks = false;
    }
    // Two line ends mean a blank line, which cuts the comments above it off from the declaration.
    if (!onlyBlanks || lineEnds != 1) break;
    std::string_view line = text.substr(2);
    if (!line.empty() && line[0] == ' ') line.remove_prefix(1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    lines.emplace_back(line);
    --below;
  }
  std::reverse(lines.begin(), lines.end());
  return lines;
}

const TOutlineMember* TSourceOutline::MemberAt(size_t offset) const {
  for (const TOutlineMember& m : members) {
    if (m.bodyStart != 0 && offset > m.bodyStart && offset < m.end) return &m;
    // Both bounds count, so an offset right behind the closing brace still belongs to the method;
    // if the next method starts at that very offset, the earlier one wins.
    if (offset >= m.start && offset <= m.end && m.kind != TOutlineMember::TKind::kNative) return &m;
  }
  return nullptr;
}

long TSourceOutline::TokenBefore(size_t offset) const {
  auto it = std::lower_bound(tokens.begin(), tokens.end(), offset,
                             [](const TOutlineToken& t, size_t o) { return t.offset < o; });
  // The search finds the first token starting at or after offset, and the one before it is the
  // answer. With tokens at 0, 4 and 6, offset 4 gives index 0 and offset 5 gives 1; offset 0 gives
  // -1.
  return static_cast<long>(it - tokens.begin()) - 1;
}

std::string_view TSourceOutline::TokenText(std::string_view source, size_t index) const {
  if (index >= tokens.size()) return {};
  return source.substr(tokens[index].offset, tokens[index].length);
}

TSourceOutline ReadSourceOutline(std::string_view source) {
  TSourceOutline outline;
  TOutlineReader(source, outline).Read();
  return outline;
}

}  // namespace lumov
