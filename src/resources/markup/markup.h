// The resource markup: elements with double-quoted attributes and nesting,
// nothing else. Text between elements is ignored; the only escape is "%" with
// two hexadecimal digits. All text is kernel text (bytes, code page 932).
//
// Two readers build the same element tree:
//  - ScanElement, the file scanner: tolerant, never fails. Reads whole files
//    and every text handed to ParseResource.
//  - ReadElement, the element reader: strict, raises EMarkupError. Reads short
//    element texts the kernel builds itself (custom resources, CMML natives).
// WriteElement turns a tree back into text.
//
// Nesting deeper than kMaxMarkupDepth is not followed: the scanner reads an
// element at that depth as one without content, the reader raises "Tag Error".
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumov {

inline constexpr int kMaxMarkupDepth = 200;

class EMarkupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One element: a tag name (may be empty), ordered attributes NAME=VALUE held
// decoded, and owned children.
class TSGML {
 public:
  TSGML() = default;
  explicit TSGML(std::string tagName) : tagName_(std::move(tagName)) {}
  ~TSGML();
  TSGML(const TSGML&) = delete;
  TSGML& operator=(const TSGML&) = delete;

  const std::string& GetTagName() const { return tagName_; }
  void SetTagName(std::string_view name) { tagName_ = std::string(name); }

  // The value of the first attribute whose name equals name ignoring ASCII
  // case; empty text when there is none.
  std::string GetAttr(std::string_view name) const;
  bool HasAttr(std::string_view name) const;
  // Removes the first entry whose name equals name exactly (case included) and
  // appends NAME=VALUE at the end.
  void SetAttr(std::string_view name, std::string_view value);
  // Appends an entry without removing anything (the readers do this).
  void AppendAttr(std::string name, std::string value);
  int AttrCount() const { return static_cast<int>(attrs_.size()); }
  // Index out of range gives empty text.
  std::string AttrName(int index) const;
  std::string AttrValue(int index) const;

  void AddChild(std::unique_ptr<TSGML> child);
  int ChildCount() const { return static_cast<int>(children_.size()); }
  // Index out of range gives nullptr.
  TSGML* Child(int index) const;

  // The element as text: indent + "<" + tag, each attribute with a non-empty
  // value as ` name="escaped"`, then "/>" without children, or ">" CR LF, the
  // children written with indent + " " one after the other, and
  // indent + "</" + tag + ">". No line break at the end.
  std::string WriteElement(std::string_view indent) const;

 private:
  void WriteTo(std::string& out, std::string& indent) const;

  std::string tagName_;
  std::vector<std::pair<std::string, std::string>> attrs_;
  std::vector<std::unique_ptr<TSGML>> children_;
};

// A read position in a markup text.
struct TMarkupCursor {
  std::string_view text;
  size_t pos = 0;
  // Set by the file scanner when the text ended inside an element (a start
  // tag, a value or an element's content without its closing tag).
  bool incomplete = false;
};

// The file scanner: the next element from the cursor, or nullptr when no
// element starts before the end of the text or a closing tag comes first (the
// cursor is then left on that closing tag's "<").
std::unique_ptr<TSGML> ScanElement(TMarkupCursor& cursor);

// The element reader: the next element from the cursor. Raises EMarkupError
// "Tag Error" when no start tag is found and "Tag Error3" when the start tag
// has no name. A missing closing tag shows "invalid Tag : " and the rest of the
// text, and answers the element as far as it was read.
std::unique_ptr<TSGML> ReadElement(TMarkupCursor& cursor);

// What can be wrong with the whole text of a resource file, as the file
// scanner reads it: nothing but blanks, no element at all, or an element the
// text ends inside of (a file cut short).
enum class TMarkupProblem { kNone, kEmpty, kNoElement, kIncomplete };
TMarkupProblem FindMarkupProblem(std::string_view text);

// True for the tags whose elements never have content, even when their start
// tag ends with ">": class, globalvalue, link, generator, cpattern.
bool IsContentlessTag(std::string_view tag);

// "%" -> "%25", '"' -> "%22", "<" -> "%3c", ">" -> "%3e".
std::string EscapeValue(std::string_view text);
// The reverse, only these four lower-case forms: "%3c", "%3e", "%22", "%25"
// replaced in that order.
std::string UnescapeValue(std::string_view text);

}  // namespace lumov
