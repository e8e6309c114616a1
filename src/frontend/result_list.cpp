/*
 * Stores parse results as arrays of tagged words and frees them as a tree. The appending methods
 * set tag bits that say whether an item is a token, a shared list or a group, and the deleting
 * methods free only lists without the shared tag. Deleting a list truncates it, which deletes its
 * owned sublists in turn. The tree can also be searched for its first token or printed as text.
 */
#include "frontend/result_list.h"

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
  // The items must go first, because Truncate still reads them from the heap block freed next.
  Truncate(0);
  if (capacity_ > kInlineItems) FreeListBlock(heap_, capacity_ * sizeof(uintptr_t));
  --liveResultLists;
}

TResList* TResultList::ItemAsResList(size_t i) const {
  TResultList* list = ItemAsList(i);
  return list ? list->AsResList() : nullptr;
}

void TResultList::Grow() {
  // Item arrays come from the same slabs as the lists (large ones from the
  // system allocator).
  const uint32_t capacity = capacity_ * 2;
  // Capacity goes 3, 6, 12 and so on. heap_ shares its storage with inline_, so the items are
  // copied out before heap_ is set, and capacity_ changes last because Items() chooses the array
  // by it.
  void* grown = AllocateListBlock(capacity * sizeof(uintptr_t));
  std::memcpy(grown, Items(), count_ * sizeof(uintptr_t));
  if (capacity_ > kInlineItems) FreeListBlock(heap_, capacity_ * sizeof(uintptr_t));
  heap_ = static_cast<uintptr_t*>(grown);
  capacity_ = capacity;
}

void TResultList::AppendList(TResultList* list) {
  if (count_ == capacity_) Grow();
  Items()[count_++] = ListWord(list);
}

void TResultList::AppendShared(TResultList* list) {
  if (count_ == capacity_) Grow();
  Items()[count_++] = ListWord(list) | kSharedTag;
}

void TResultList::AppendToken(const TLexElem* token) {
  if (count_ == capacity_) Grow();
  Items()[count_++] = reinterpret_cast<uintptr_t>(token) | kTokenTag;
}

void TResultList::DeleteItem(size_t i) {
  if (i >= count_) return;
  // Must precede the move, which overwrites this word.
  DeleteOwned(i);
  uintptr_t* items = Items();
  std::memmove(items + i, items + i + 1, (count_ - i - 1) * sizeof(uintptr_t));
  --count_;
}

// Tokens and positions past the end are left alone; a shared list is dropped from its slot without
// being freed.
void TResultList::ClearItem(size_t i) {
  if (i >= count_ || !IsList(i)) return;
  DeleteOwned(i);
  Items()[i] = kSharedTag;  // a shared nothing: never freed
}

void TResultList::Truncate(size_t count) {
  // Starts fetching all the doomed lists before the loop below visits them.
  for (size_t i = count; i < count_; ++i) PrefetchItem(i);
  while (count_ > count) {
    --count_;
    DeleteOwned(count_);
  }
}

const TLexElem* TResultList::FirstToken() const {
  for (size_t i = 0; i < count_; ++i) {
    if (const TLexElem* token = ItemAsToken(i)) return token;
    const TResultList* sub = ItemAsList(i);
    // An empty sublist is passed over too: its search returns nullptr and the loop goes on.
    if (!sub) continue;  // a cleared slot
    if (const TLexElem* token = sub->FirstToken()) return token;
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
    } else if (const TResultList* sub = list.ItemAsList(i)) {
      // A cleared slot matches neither branch but keeps its separator, as in TResList['a', , 'b'].
      AppendTreeText(*sub, out);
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
