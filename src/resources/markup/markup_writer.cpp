// The element writer: an element tree back to markup text.
#include "resources/markup/markup.h"

namespace lumov {

std::string TSGML::WriteElement(std::string_view indent) const {
  std::string out;
  std::string in(indent);
  WriteTo(out, in);
  return out;
}

void TSGML::WriteTo(std::string& out, std::string& indent) const {
  out += indent;
  out += '<';
  out += tagName_;
  for (const auto& [name, value] : attrs_) {
    // An attribute set to empty text does not survive writing and reading back: GetAttr still
    // answers empty text, but HasAttr turns false.
    if (value.empty()) continue;
    out += ' ';
    out += name;
    out += "=\"";
    out += EscapeValue(value);
    out += '"';
  }
  if (children_.empty()) {
    out += "/>";
    return;
  }
  out += ">\r\n";
  // All levels share this one buffer, so the blank must be removed again before the closing tag is
  // written.
  indent.push_back(' ');
  for (const auto& child : children_) child->WriteTo(out, indent);
  indent.pop_back();
  out += indent;
  out += "</";
  out += tagName_;
  out += '>';
}

}  // namespace lumov
