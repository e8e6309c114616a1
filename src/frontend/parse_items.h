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

std::vector<TNodeItem> NodeItems(const TResultList& list);

// Generate of a named result item (0 for a token).
int32_t GenerateItem(const TNodeItem& item, class TContext& context);

}  // namespace lumov
