// TResourceList: an ordered list of owned resources, and its iterator.
#include <algorithm>

#include "platform/core/ascii_case.h"
#include "resources/markup/markup.h"
#include "resources/tree/resource.h"

namespace lumov {
namespace {}  // namespace

// Walks go by index throughout: script code run from an item (destructors,
// initialization) may add items to the list.

TResourceList::~TResourceList() {
  if (RootResource() == this) SetRootResource(nullptr);
  // Items go one by one from the first; an item's onDestroy may still look at
  // the list, so each is taken out only as it goes.
  constexpr size_t kLongList = 1024;
  while (!items_.empty() && items_.size() <= kLongList) {
    std::unique_ptr<TResource> first = std::move(items_.front());
    items_.erase(items_.begin());
    first.reset();
  }
  // A list of very many items (a page of a huge or flattened tree) would move
  // the rest along after each one: its items still go from the first, but
  // are taken from the back of the list turned round, so the whole takes
  // time in proportion to the items (the rest is seen in reverse meanwhile).
  std::reverse(items_.begin(), items_.end());
  while (!items_.empty()) {
    std::unique_ptr<TResource> first = std::move(items_.back());
    items_.pop_back();
    first.reset();
  }
}

TResource* TResourceList::Item(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[index].get();
}

// Matches by pointer, not by name, and hands ownership to the caller with the parent cleared. A
// resource that is not a direct child gives null and is left untouched.
std::unique_ptr<TResource> TResourceList::Detach(TResource* child) {
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if (it->get() == child) {
      std::unique_ptr<TResource> out = std::move(*it);
      items_.erase(it);
      out->SetParent(nullptr);
      return out;
    }
  }
  return nullptr;
}

std::unique_ptr<TIterator> TResourceList::CreateIterator() {
  return std::make_unique<TResListIterator>(*this);
}

// Takes ownership and returns a borrowed pointer. The item is in the list and knows its parent
// before Added runs, so Added may rely on both. Names are not checked: of two items with the same
// name, FindChild finds the earlier one.
TResource* TResourceList::Add(std::unique_ptr<TResource> child) {
  if (!child) return nullptr;
  TResource* raw = child.get();
  items_.push_back(std::move(child));
  raw->SetParent(this);
  raw->Added(this);
  return raw;
}

TResource* TResourceList::FindChild(std::string_view name) {
  for (const auto& item : items_) {
    if (SameIgnoringAsciiCase(item->Name(), name)) return item.get();
  }
  return nullptr;
}

// The child is destroyed when this returns, after it has left the list and lost its parent; the
// caller's pointer is then dead.
void TResourceList::Remove(TResource* child) {
  std::unique_ptr<TResource> gone = Detach(child);
}

void TResourceList::InitStep(TInitContext& context) {
  // The size is read again on each pass, so items appended by a step get their own step in the
  // same walk.
  for (size_t i = 0; i < items_.size(); ++i) items_[i]->InitStep(context);
}

// One string passes through the list and then each item in order, so each starts from what the
// earlier ones made of it.
void TResourceList::WidenBaseDir(std::string& dir) {
  TResource::WidenBaseDir(dir);
  for (size_t i = 0; i < items_.size(); ++i) items_[i]->WidenBaseDir(dir);
}

void TResourceList::Relocate(std::string_view oldBase, std::string_view newBase) {
  for (size_t i = 0; i < items_.size(); ++i) items_[i]->Relocate(oldBase, newBase);
}

void TResourceList::SaveTo(std::vector<std::string>& lines, const std::string& indent) {
  lines.push_back(indent + "<resourcelist name=\"" + EscapeValue(Name()) + "\">");
  std::string inner = indent + " ";
  for (size_t i = 0; i < items_.size(); ++i) items_[i]->SaveTo(lines, inner);
  lines.push_back(indent + "</resourcelist>");
}

void TResourceList::ForgetScriptRefs() {
  TResource::ForgetScriptRefs();
  for (size_t i = 0; i < items_.size(); ++i) items_[i]->ForgetScriptRefs();
}

void TResourceList::GcMark() {
  TResource::GcMark();
  for (size_t i = 0; i < items_.size(); ++i) items_[i]->GcMark();
}

void TResourceList::GcSweep() {
  for (size_t i = 0; i < items_.size(); ++i) items_[i]->GcSweep();
}

// Without a prefix this is the root, whose marker is kept out of the children's names: a child "a"
// holding "b" is listed as "a" and "a.b", the form Lookup takes from the root. An empty prefix is
// not the same as none and would give ".a".
void TResourceList::ListNames(std::vector<std::string>& lines,
                              std::optional<std::string_view> prefix) {
  lines.emplace_back(prefix ? std::string(*prefix) : std::string("<root>"));
  for (size_t i = 0; i < items_.size(); ++i) {
    TResource* item = items_[i].get();
    std::string inner = prefix ? std::string(*prefix) + "." + item->Name() : item->Name();
    item->ListNames(lines, inner);
  }
}

// The list is visited before its items, so a visitor meets a parent ahead of its children.
void TResourceList::ForEach(TResourceIterator& visitor) {
  visitor.Visit(this);
  for (size_t i = 0; i < items_.size(); ++i) items_[i]->ForEach(visitor);
}

bool TResListIterator::HasNext() {
  return index_ < list_.Count();
}

TResource* TResListIterator::Next() {
  if (!HasNext()) return nullptr;
  return list_.Item(index_++);
}

// index_ is already one past the item Next returned. After Next gave item 2 it is 3; stepping back
// to 2 removes that item and leaves index_ on the one that moved into its place. Call it once for
// each Next, as a second call in a row would take the item before. It does nothing before the
// first Next.
void TResListIterator::RemoveCurrent() {
  if (index_ <= 0 || index_ > list_.Count()) return;
  --index_;
  list_.Remove(list_.Item(index_));
}

}  // namespace lumov
