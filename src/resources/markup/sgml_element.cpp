// TSGML: one markup element, its attributes and children.
#include "platform/core/ascii_case.h"
#include "resources/markup/markup.h"

namespace lumov {
namespace {}  // namespace

TSGML::~TSGML() {
  // Children are taken apart without recursion, so a deep tree built in code
  // cannot exhaust the stack when it goes.
  std::vector<std::unique_ptr<TSGML>> pending = std::move(children_);
  // Each element hands its children to pending before it is destroyed, so its own destructor finds
  // an empty list and the recursion stays one level deep.
  while (!pending.empty()) {
    std::unique_ptr<TSGML> e = std::move(pending.back());
    pending.pop_back();
    for (auto& c : e->children_) pending.push_back(std::move(c));
    e->children_.clear();
  }
}

std::string TSGML::GetAttr(std::string_view name) const {
  for (const auto& [n, v] : attrs_) {
    if (SameIgnoringAsciiCase(n, name)) return v;
  }
  return {};
}

bool TSGML::HasAttr(std::string_view name) const {
  for (const auto& entry : attrs_) {
    if (SameIgnoringAsciiCase(entry.first, name)) return true;
  }
  return false;
}

// Names are compared exactly here but without case in GetAttr. Setting "ID" on an element that
// holds "id" keeps both entries, and GetAttr goes on answering the older one.
void TSGML::SetAttr(std::string_view name, std::string_view value) {
  for (auto it = attrs_.begin(); it != attrs_.end(); ++it) {
    if (it->first == name) {
      attrs_.erase(it);
      break;
    }
  }
  attrs_.emplace_back(std::string(name), std::string(value));
}

void TSGML::AppendAttr(std::string name, std::string value) {
  attrs_.emplace_back(std::move(name), std::move(value));
}

std::string TSGML::AttrName(int index) const {
  if (index < 0 || index >= AttrCount()) return {};
  return attrs_[index].first;
}

std::string TSGML::AttrValue(int index) const {
  if (index < 0 || index >= AttrCount()) return {};
  return attrs_[index].second;
}

void TSGML::AddChild(std::unique_ptr<TSGML> child) {
  // A null child is dropped, so Child gives a non-null pointer for every index in range.
  if (child) children_.push_back(std::move(child));
}

// The element keeps ownership; the pointer is good only as long as the element lives.
TSGML* TSGML::Child(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[index].get();
}

// The comparison is case-sensitive. Both readers return straight after such a start tag, so
// whatever follows it becomes a sibling.
bool IsContentlessTag(std::string_view tag) {
  return tag == "class" || tag == "globalvalue" || tag == "link" || tag == "generator" ||
         tag == "cpattern";
}

}  // namespace lumov
