/*
 * Holds the tokens of one source and keeps a program-wide count of live tokens in step as lists
 * grow, shrink and die.
 */
#include <algorithm>

#include "frontend/lexer.h"

namespace lumov {
namespace {

int64_t liveTokens = 0;

}  // namespace

int64_t LiveTokenCount() {
  return liveTokens;
}

TLexList::TLexList(std::string_view source) : source_(source) {}

TLexList::~TLexList() {
  liveTokens -= static_cast<int64_t>(tokens_.size());
}

void TLexList::Append(const TLexNode* rule, const char* start, const char* end) {
  // The offset is a pointer difference, so start must point into the text source_ views.
  tokens_.emplace_back(rule, start, end, static_cast<size_t>(start - source_.data()));
  ++liveTokens;
}

size_t TLexList::RemoveRule(std::string_view ruleName) {
  auto kept = std::remove_if(tokens_.begin(), tokens_.end(),
                             [&](const TLexElem& t) { return t.RuleName() == ruleName; });
  const size_t removed = static_cast<size_t>(tokens_.end() - kept);
  tokens_.erase(kept, tokens_.end());
  liveTokens -= static_cast<int64_t>(removed);
  // With 10 tokens, current_ at 10 and 3 removed, the position drops to 7, the new end.
  if (current_ > tokens_.size()) current_ = tokens_.size();
  return removed;
}

size_t TLexList::LastAcceptedOffset() const {
  return lastAccepted_ ? static_cast<size_t>(lastAccepted_ - source_.data()) : 0;
}

}  // namespace lumov
