/*
 * Scans a class source line by line, without parsing it, and collects the comments that belong to
 * the class and to its public members. ReadClassDoc holds back the "//" lines it meets until the
 * next other line decides their owner: a member takes them, a blank line drops them, and the first
 * block may stay as the class's own doc. The helpers cut a declaration from the left, so keyword,
 * name and parameters have to be taken in that order. Braces are not tracked; a line counts as a
 * declaration by its first word alone.
 */
#include "frontend/class_doc.h"

#include <utility>

#include "platform/core/ascii_case.h"

namespace lumov {
namespace {

std::string_view TrimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return s.substr(i);
}

// Drops the \r of a CRLF line end too, since ReadClassDoc splits at \n only.
std::string_view TrimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t' || s[n - 1] == '\r')) --n;
  return s.substr(0, n);
}

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$' || c == '.';
}

// The keyword at the start of line followed by a blank, and the rest after it.
bool TakeKeyword(std::string_view line, std::string_view keyword, std::string_view& rest) {
  // A blank has to follow, so "functional x" is no function and a keyword alone on its line does
  // not count. The size test also keeps the index below in range.
  if (line.size() <= keyword.size() || line.substr(0, keyword.size()) != keyword) return false;
  char next = line[keyword.size()];
  if (next != ' ' && next != '\t') return false;
  rest = TrimLeft(line.substr(keyword.size()));
  return true;
}

// Moves s past the name and the blanks behind it, so TakeParams finds the parenthesis at the first
// character. The name is empty when s starts with some other character.
std::string_view TakeName(std::string_view& s) {
  size_t n = 0;
  while (n < s.size() && IsNameChar(s[n])) ++n;
  std::string_view name = s.substr(0, n);
  s = TrimLeft(s.substr(n));
  return name;
}

// The parameter list at the start of s as "(a, b)": blanks only after commas.
std::string TakeParams(std::string_view s) {
  if (s.empty() || s[0] != '(') return "()";
  std::string out = "(";
  // A list not closed on this line runs to the line's end and is closed all the same: "(a,b" gives
  // "(a, b)".
  for (size_t i = 1; i < s.size() && s[i] != ')'; ++i) {
    if (s[i] == ' ' || s[i] == '\t') continue;
    out.push_back(s[i]);
    if (s[i] == ',') out.push_back(' ');
  }
  out.push_back(')');
  return out;
}

bool IsPublicName(std::string_view name) {
  if (name.empty() || name[0] == '_') return false;
  return !(name.size() >= 7 && SameIgnoringAsciiCase(name.substr(0, 7), "native_"));
}

// A native's doc begins with its call form NAME(ARGS), maybe followed by ":"
// and the first words of the description.
void TakeCallForm(TMemberDoc& member) {
  member.params = "()";
  if (member.doc.empty()) return;
  std::string_view first = member.doc.front();
  if (first.size() <= member.name.size() || first.substr(0, member.name.size()) != member.name ||
      first[member.name.size()] != '(') {
    return;
  }
  std::string_view rest = first.substr(member.name.size());
  size_t close = rest.find(')');
  if (close == std::string_view::npos) return;
  member.params = TakeParams(rest);
  // From "rnd(n): a random integer" the parameters are "(n)" and the first doc line becomes "a
  // random integer". A line holding nothing but the call form is removed.
  rest = TrimLeft(rest.substr(close + 1));
  if (!rest.empty() && rest[0] == ':') rest = TrimLeft(rest.substr(1));
  if (rest.empty()) {
    member.doc.erase(member.doc.begin());
  } else {
    // rest points into this very string, so a separate copy is made before the assignment.
    member.doc.front() = std::string(rest);
  }
}

}  // namespace

TClassDoc ReadClassDoc(std::string_view source, std::string name, std::string dottedName) {
  TClassDoc doc;
  doc.name = std::move(name);
  doc.dottedName = std::move(dottedName);
  std::vector<std::string> pending;
  bool headerOpen = true;  // the first comment block is the class's own doc
  bool inBlockComment = false;
  size_t pos = 0;
  while (pos <= source.size()) {
    size_t end = source.find('\n', pos);
    if (end == std::string_view::npos) end = source.size();
    std::string_view line = TrimRight(TrimLeft(source.substr(pos, end - pos)));
    pos = end + 1;
    if (inBlockComment) {
      if (line.find("*/") != std::string_view::npos) inBlockComment = false;
      continue;
    }
    if (line.substr(0, 2) == "//") {
      std::string_view text = line.substr(2);
      if (!text.empty() && text[0] == ' ') text = text.substr(1);
      (headerOpen ? doc.doc : pending).emplace_back(text);
      continue;
    }
    if (line.empty()) {
      // Blank lines above the first comment leave the header open; the first one below it closes
      // it.
      if (!doc.doc.empty()) headerOpen = false;
      pending.clear();
      continue;
    }
    // A first comment block right above a member is that member's doc.
    bool wasHeader = headerOpen;
    headerOpen = false;
    std::vector<std::string> comment;
    if (wasHeader) {
      comment = std::move(doc.doc);
      doc.doc.clear();
    } else {
      comment = std::move(pending);
    }
    pending.clear();
    if (line.substr(0, 2) == "/*") {
      inBlockComment = line.find("*/", 2) == std::string_view::npos;
      // A block comment takes no "//" lines: a header goes back to the class, while pending lines
      // are dropped.
      if (wasHeader) doc.doc = std::move(comment);
      continue;
    }
    std::string_view rest;
    TMemberDoc member;
    if (TakeKeyword(line, "extends", rest)) {
      doc.superclass = std::string(TakeName(rest));
      if (wasHeader) doc.doc = std::move(comment);
      continue;
    }
    if (TakeKeyword(line, "constructor", rest)) {
      member.kind = TMemberDoc::TKind::kConstructor;
    } else if (TakeKeyword(line, "function", rest)) {
      member.kind = TMemberDoc::TKind::kFunction;
    } else if (TakeKeyword(line, "native", rest)) {
      member.kind = TMemberDoc::TKind::kNative;
    } else {
      if (wasHeader) doc.doc = std::move(comment);
      continue;
    }
    member.name = std::string(TakeName(rest));
    // The comment goes with its private member, even when it was the first block of the source.
    if (!IsPublicName(member.name)) continue;
    member.doc = std::move(comment);
    if (member.kind == TMemberDoc::TKind::kNative) {
      TakeCallForm(member);
    } else {
      member.params = TakeParams(rest);
    }
    doc.members.push_back(std::move(member));
  }
  return doc;
}

}  // namespace lumov
