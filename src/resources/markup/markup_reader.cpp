// The element reader: strict reading of element texts the kernel builds.
//
// It works like these regular expressions, in plain code: a tag is the first
// match of /<[^>]*>/; a start tag is empty when it matches /\/>$/; the tag
// name is group 1 of /<([\w\d]*)/; each attribute is a match of
// /([\w\d]*)="([^"]*)"/ on the rest of the start tag; a closing tag matches
// /^<\/[^>]*>/.
#include "resources/markup/markup.h"
#include "resources/markup/message_port.h"
#include "runtime/vm/catalogue.h"

namespace lumov {
namespace {

bool IsWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The next tag at or after from: [begin, end) covers "<" to ">" inclusive.
bool FindTag(std::string_view text, size_t from, size_t& begin, size_t& end) {
  size_t open = text.find('<', from);
  if (open == std::string_view::npos) return false;
  size_t close = text.find('>', open + 1);
  if (close == std::string_view::npos) return false;
  begin = open;
  end = close + 1;
  return true;
}

void ReadAttributes(TSGML& element, std::string_view rest) {
  size_t pos = 0;
  while (true) {
    size_t eq = rest.find("=\"", pos);
    if (eq == std::string_view::npos) return;
    size_t close = rest.find('"', eq + 2);
    if (close == std::string_view::npos) return;
    size_t nameStart = eq;
    while (nameStart > pos && IsWordChar(rest[nameStart - 1])) --nameStart;
    element.SetAttr(rest.substr(nameStart, eq - nameStart),
                    UnescapeValue(rest.substr(eq + 2, close - eq - 2)));
    pos = close + 1;
  }
}

std::unique_ptr<TSGML> Read(TMarkupCursor& cursor, int depth) {
  if (depth >= kMaxMarkupDepth) throw EMarkupError("Tag Error");
  std::string_view text = cursor.text;
  size_t begin, end;
  if (!FindTag(text, cursor.pos, begin, end)) throw EMarkupError("Tag Error");
  cursor.pos = end;
  std::string_view tag = text.substr(begin, end - begin);
  bool empty = tag.size() >= 3 && tag.substr(tag.size() - 2) == "/>";
  size_t nameEnd = 1;
  while (nameEnd < tag.size() && IsWordChar(tag[nameEnd])) ++nameEnd;
  if (nameEnd == 1) throw EMarkupError("Tag Error3");
  auto element = std::make_unique<TSGML>(std::string(tag.substr(1, nameEnd - 1)));
  ReadAttributes(*element, tag.substr(nameEnd));
  if (empty || IsContentlessTag(element->GetTagName())) return element;
  while (true) {
    if (!FindTag(text, cursor.pos, begin, end)) {
      ShowMessage(CatalogueText("invalid Tag : ") + std::string(text.substr(cursor.pos)));
      return element;
    }
    if (text[begin + 1] == '/') {
      cursor.pos = end;
      return element;
    }
    element->AddChild(Read(cursor, depth + 1));
  }
}

}  // namespace

std::unique_ptr<TSGML> ReadElement(TMarkupCursor& cursor) {
  if (cursor.pos > cursor.text.size()) cursor.pos = cursor.text.size();
  return Read(cursor, 0);
}

}  // namespace lumov
