#include "frontend/result_list.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "frontend/lexer.h"
#include "frontend/result_list_pool.h"

namespace lumov {
namespace {

int64_t liveResultLists = 0;

}  // namespace

int64_t LiveResultListCount() {
  return liveResultLists;
}

void* TResultList::operator new(size_t size) {
  return AllocateListBlock(size);
}

void TResultList::operator delete(void* p, size_t size) {
  FreeListBlock(p, size);
}

TResultList::TResultList() {
  ++liveResultLists;
}

TResultList::~TResultList() {
  Truncate(0);
  if (capacity_ > kInlineItems) std::free(heap_);
  --liveResultLists;
}

TResList* TResultList::ItemAsResList(size_t i) const {
  TResultList* list = ItemAsList(i);
  return list ? list->AsResList() : nullptr;
}

void TResultList::Grow() {
  const uint32_t capacity = capacity_ * 2;
  const bool inlineNow = capacity_ <= kInlineItems;
  void* grown = inlineNow ? std::malloc(capacity * sizeof(uintptr_t))
                          : std::realloc(heap_, capacity * sizeof(uintptr_t));
  if (!grown) throw std::bad_alloc();
  if (inlineNow) std::memcpy(grown, inline_, sizeof(inline_));
  heap_ = static_cast<uintptr_t*>(grown);
  capacity_ = capacity;
}

void TResultList::AppendList(TResultList* list) {
  if (count_ == capacity_) Grow();
  Items()[count_++] = reinterpret_cast<uintptr_t>(list);
}

void TResultList::AppendShared(TResultList* list) {
  if (count_ == capacity_) Grow();
  Items()[count_++] = reinterpret_cast<uintptr_t>(list) | kSharedTag;
}

void TResultList::AppendToken(const TLexElem* token) {
  if (count_ == capacity_) Grow();
  Items()[count_++] = reinterpret_cast<uintptr_t>(token) | kTokenTag;
}

void TResultList::DeleteItem(size_t i) {
  if (i >= count_) return;
  DeleteOwned(i);
  uintptr_t* items = Items();
  std::memmove(items + i, items + i + 1, (count_ - i - 1) * sizeof(uintptr_t));
  --count_;
}

void TResultList::Truncate(size_t count) {
  while (count_ > count) {
    --count_;
    DeleteOwned(count_);
  }
}

const TLexElem* TResultList::FirstToken() const {
  for (size_t i = 0; i < count_; ++i) {
    if (const TLexElem* token = ItemAsToken(i)) return token;
    if (const TLexElem* token = ItemAsList(i)->FirstToken()) return token;
  }
  return nullptr;
}

int64_t TResultList::SourceOffset() const {
  const TLexElem* token = FirstToken();
  return token ? static_cast<int64_t>(token->Offset()) : -1;
}

int32_t TResList::Generate(TContext&) {
  return 0;
}

namespace {

void AppendTreeText(const TResultList& list, std::string& out) {
  out += list.ClassName();
  out += '[';
  for (size_t i = 0; i < list.Count(); ++i) {
    if (i > 0) out += ", ";
    if (const TLexElem* token = list.ItemAsToken(i)) {
      out += '\'';
      out += token->Text();
      out += '\'';
    } else {
      AppendTreeText(*list.ItemAsList(i), out);
    }
  }
  out += ']';
}

}  // namespace

std::string ResultTreeText(const TResultList& list) {
  std::string out;
  AppendTreeText(list, out);
  return out;
}

}  // namespace lumov
