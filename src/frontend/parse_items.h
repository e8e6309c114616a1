// The items of a parse result as the code generator reads them: a rule's
// tokens and named sub-results in order, with anonymous groups ([], {}, and
// choices) stepped over to their items.
#pragma once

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
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const TNodeItem* begin() const { return Data(); }
  const TNodeItem* end() const { return Data() + size_; }
  const TNodeItem& operator[](size_t i) const { return Data()[i]; }
  const TNodeItem& back() const { return Data()[size_ - 1]; }
  void push_back(const TNodeItem& item) {
    if (spill_.empty() && size_ < kInline) {
      inline_[size_++] = item;
      return;
    }
    if (spill_.empty()) spill_.assign(inline_, inline_ + size_);
    spill_.push_back(item);
    ++size_;
  }

 private:
  static constexpr size_t kInline = 12;
  const TNodeItem* Data() const { return spill_.empty() ? inline_ : spill_.data(); }

  TNodeItem inline_[kInline];
  std::vector<TNodeItem> spill_;
  size_t size_ = 0;
};

TNodeItems NodeItems(const TResultList& list);

// Generate of a named result item (0 for a token).
int32_t GenerateItem(const TNodeItem& item, class TContext& context);

}  // namespace lumov
