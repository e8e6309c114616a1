#include <new>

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
  liveTokens -= static_cast<int64_t>(count_);
}

void TLexList::TChunkDeleter::operator()(TLexElem* chunk) const {
  ::operator delete(static_cast<void*>(chunk));
}

void TLexList::AddChunk() {
  void* room = ::operator new(sizeof(TLexElem) << kChunkShift);
  chunks_.emplace_back(static_cast<TLexElem*>(room));
}

void TLexList::Append(const TLexNode* rule, const char* start, const char* end) {
  if ((count_ >> kChunkShift) == chunks_.size()) AddChunk();
  TLexElem* at = &chunks_[count_ >> kChunkShift][count_ & kChunkMask];
  new (at) TLexElem(rule, start, end, static_cast<size_t>(start - source_.data()));
  ++count_;
  ++liveTokens;
}

size_t TLexList::RemoveRule(std::string_view ruleName) {
  // Closes the gaps in place, then lets the chunks past the last token go.
  size_t kept = 0;
  for (size_t i = 0; i < count_; ++i) {
    const TLexElem& token = Item(i);
    if (token.RuleName() == ruleName) continue;
    if (kept != i) {
      TLexElem* at = &chunks_[kept >> kChunkShift][kept & kChunkMask];
      new (at) TLexElem(token);
    }
    ++kept;
  }
  const size_t removed = count_ - kept;
  count_ = kept;
  chunks_.resize((count_ + kChunkMask) >> kChunkShift);
  liveTokens -= static_cast<int64_t>(removed);
  if (current_ > count_) current_ = count_;
  return removed;
}

size_t TLexList::LastAcceptedOffset() const {
  return lastAccepted_ ? static_cast<size_t>(lastAccepted_ - source_.data()) : 0;
}

}  // namespace lumov
