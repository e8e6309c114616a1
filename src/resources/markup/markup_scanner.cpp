// The file scanner: tolerant reading of resource files. It never fails; the
// end of the text ends every step, and an element being read is answered as
// far as it was read.
#include <algorithm>

#include "resources/markup/markup.h"

namespace lumov {
namespace {

bool IsNameChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Lead bytes of double-byte characters in attribute names; half-width katakana
// (0xA0-0xDF) end a name.
bool IsNameLeadByte(unsigned char c) {
  return (c >= 0x80 && c <= 0x9F) || c >= 0xE0;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class TScanner {
 public:
  explicit TScanner(TMarkupCursor& cursor)
      : text_(cursor.text), pos_(cursor.pos), cursor_(cursor) {}
  ~TScanner() { cursor_.pos = pos_; }

  std::unique_ptr<TSGML> Element(int depth) {
    while (pos_ < text_.size() && text_[pos_] != '<') ++pos_;
    if (AtEnd()) return nullptr;
    ++pos_;
    if (!AtEnd() && text_[pos_] == '/') {
      --pos_;  // a closing tag ends the caller's list of children
      return nullptr;
    }
    auto element = std::make_unique<TSGML>();
    SkipControls();
    size_t start = pos_;
    while (!AtEnd() && IsNameChar(Byte())) ++pos_;
    element->SetTagName(text_.substr(start, pos_ - start));
    SkipControls();

    bool content = false;
    bool closed = false;
    while (!AtEnd()) {
      char c = text_[pos_];
      if (c == '>') {
        ++pos_;
        content = true;
        break;
      }
      if (c == '/') {
        closed = pos_ + 1 < text_.size();
        pos_ = std::min(pos_ + 2, text_.size());
        break;
      }
      Attribute(*element);
    }
    if (!content && !closed) cursor_.incomplete = true;
    if (!content || IsContentlessTag(element->GetTagName()) || depth + 1 >= kMaxMarkupDepth) {
      return element;
    }
    while (auto child = Element(depth + 1)) element->AddChild(std::move(child));
    while (!AtEnd() && text_[pos_] != '>') ++pos_;
    if (AtEnd()) {
      cursor_.incomplete = true;  // no closing tag before the end
    } else {
      ++pos_;
    }
    return element;
  }

 private:
  bool AtEnd() const { return pos_ >= text_.size(); }
  unsigned char Byte() const { return static_cast<unsigned char>(text_[pos_]); }
  void SkipControls() {
    while (!AtEnd() && Byte() >= 1 && Byte() <= 32) ++pos_;
  }

  void Attribute(TSGML& element) {
    size_t start = pos_;
    while (!AtEnd()) {
      if (IsNameChar(Byte())) {
        ++pos_;
      } else if (IsNameLeadByte(Byte()) && pos_ + 1 < text_.size()) {
        pos_ += 2;
      } else {
        break;
      }
    }
    std::string name(text_.substr(start, pos_ - start));
    while (!AtEnd() && text_[pos_] != '"') ++pos_;  // "=" and whatever else stands there
    if (AtEnd()) return;
    ++pos_;
    std::string value;
    while (!AtEnd() && text_[pos_] != '"') {
      char c = text_[pos_];
      if (c != '%') {
        value.push_back(c);
        ++pos_;
        continue;
      }
      // "%" and the two characters after it are one byte; when they are not
      // two hexadecimal digits the byte is 0. The closing quote is never
      // taken as one of the two.
      ++pos_;
      int high = -1, low = -1;
      if (!AtEnd() && text_[pos_] != '"') high = HexDigit(text_[pos_++]);
      if (!AtEnd() && text_[pos_] != '"') low = HexDigit(text_[pos_++]);
      value.push_back(high >= 0 && low >= 0 ? static_cast<char>(high * 16 + low) : '\0');
    }
    element.AppendAttr(std::move(name), std::move(value));
    if (!AtEnd()) ++pos_;  // the closing quote
    SkipControls();
  }

  std::string_view text_;
  size_t pos_;
  TMarkupCursor& cursor_;
};

}  // namespace

TMarkupProblem FindMarkupProblem(std::string_view text) {
  if (std::all_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) <= 32; })) {
    return TMarkupProblem::kEmpty;
  }
  TMarkupCursor cursor{text, 0};
  if (!ScanElement(cursor)) return TMarkupProblem::kNoElement;
  return cursor.incomplete ? TMarkupProblem::kIncomplete : TMarkupProblem::kNone;
}

std::unique_ptr<TSGML> ScanElement(TMarkupCursor& cursor) {
  if (cursor.pos > cursor.text.size()) cursor.pos = cursor.text.size();
  TScanner scanner(cursor);
  return scanner.Element(0);
}

}  // namespace lumov
