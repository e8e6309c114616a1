// The items of a parse result as the code generator reads them: a rule's
// tokens and named sub-results in order, with anonymous groups ([], {}, and
// choices) stepped over to their items.
#pragma once

#include <algorithm>
#include <vector>

#include "frontend/lexer.h"
#include "frontend/result_list.h"

namespace lumov {

struct TNodeItem {
  const TLexElem* token = nullptr;  // a token ...
  TResList* list = nullptr;         // ... or a named result list

  bool IsToken(std::string_view text) const { return token && token->Text() == text; }
};

// The items of one list: a few inline, more on the heap. The code generator
// makes one of these per node it visits.
class TNodeItems {
 public:
  TNodeItems() {}  // the inline items stay unwritten until pushed
  TNodeItems(const TNodeItems& other) : spill_(other.spill_), size_(other.size_) {
    if (size_ <= kInline) std::copy(other.inline_, other.inline_ + size_, inline_);
  }
  TNodeItems& operator=(const TNodeItems& other) {
    spill_ = other.spill_;
    size_ = other.size_;
    if (size_ <= kInline) std::copy(other.inline_, other.inline_ + size_, inline_);
    return *this;
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const TNodeItem* begin() const { return Data(); }
  const TNodeItem* end() const { return Data() + size_; }
  const TNodeItem& operator[](size_t i) const { return Data()[i]; }
  const TNodeItem& back() const { return Data()[size_ - 1]; }
  // Up to kInline items the spill is empty; past them it holds every item.
  void push_back(const TNodeItem& item) {
    if (size_ < kInline) {
      inline_[size_++] = item;
      return;
    }
    Spill(item);
  }

 private:
  static constexpr size_t kInline = 12;
  const TNodeItem* Data() const { return size_ <= kInline ? inline_ : spill_.data(); }
  __attribute__((noinline)) void Spill(const TNodeItem& item) {
    if (spill_.empty()) spill_.assign(inline_, inline_ + size_);
    spill_.push_back(item);
    ++size_;
  }

  union {
    TNodeItem inline_[kInline];
  };
  std::vector<TNodeItem> spill_;
  size_t size_ = 0;
};

TNodeItems NodeItems(const TResultList& list);

// Generate of a named result item (0 for a token).
int32_t GenerateItem(const TNodeItem& item, class TContext& context);

}  // namespace lumov
