// The pattern list and its numbering.
#include <algorithm>
#include <cstdint>
#include <string>

#include "graphics/pattern.h"
#include "platform/core/kernel_context.h"
#include "runtime/vm/console_port.h"

namespace lumov {

// Null is dropped here, which lets the other methods dereference entries unchecked.
void TPatternList::Add(std::shared_ptr<TPatRects> rects) {
  if (rects) entries_.push_back(std::move(rects));
}

void TPatternList::AddImage(TPatCache& cache, const std::string& fileName) {
  Add(cache.MakeAllSpPats(fileName));
}

TPatternList::TLocation TPatternList::Locate(int32_t number) const {
  TLocation where;
  if (number < 0) return where;
  int64_t before = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const int64_t n = static_cast<int64_t>(entries_[i]->elems.size());
    // With entries of 3, 0 and 2 patterns, number 3 fails 0 + 3 > 3 and 3 + 0 > 3, then passes 3 +
    // 2 > 3: entry 2, element 3 - 3 = 0. An entry without patterns cannot match.
    if (before + n > number) {
      where.entry = static_cast<int32_t>(i);
      where.element = static_cast<int32_t>(number - before);
      if (where.entry > 200) ConsolePrint(std::to_string(where.entry) + "??");
      return where;
    }
    before += n;
  }
  return where;
}

void TPatternList::Truncate(int32_t number) {
  // Pictures without patterns hold no number. Those directly before the
  // entry that is cut share its first number and go with it, and truncating
  // at 0 empties the list; otherwise reloading would pile them up.
  if (number == 0) {
    entries_.clear();
    return;
  }
  // A number inside an entry removes that whole entry: with 3, 0 and 2 patterns, both 3 and 4
  // leave just the first entry. A negative number, or one not below Count(), removes nothing.
  const TLocation where = Locate(number);
  if (where.entry < 0) return;
  size_t from = static_cast<size_t>(where.entry);
  while (from > 0 && entries_[from - 1]->elems.empty()) --from;
  entries_.erase(entries_.begin() + static_cast<ptrdiff_t>(from), entries_.end());
}

int32_t TPatternList::Count() const {
  int64_t total = 0;
  for (const auto& e : entries_) total += static_cast<int64_t>(e->elems.size());
  // The sum is formed in 64 bits and stops at INT32_MAX instead of turning negative.
  return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

TPatternList::TSize TPatternList::Size(int32_t number) const {
  const TLocation where = Locate(number);
  if (where.entry < 0) return {};
  const TPatElem& e = entries_[where.entry]->elems[where.element];
  return {e.right - e.left, e.bottom - e.top};
}

// On null, *elem is left untouched. The elements of a picture share one surface key, so a later
// Use of another element replaces it; a caller that needs the key reads it before that.
TPatRects* TPatternList::Use(int32_t number, const TPatElem** elem) {
  const TLocation where = Locate(number);
  if (where.entry < 0) return nullptr;
  TPatRects* rects = entries_[where.entry].get();
  if (!rects->surface) return nullptr;
  rects->UseKey(static_cast<size_t>(where.element));
  *elem = &rects->elems[where.element];
  return rects;
}

TPatternList& PatternList() {
  return KernelValue<TPatternList, TKernelSlot::kPatternList>();
}

}  // namespace lumov
