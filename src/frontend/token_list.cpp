/*
 * Keeps tokens in blocks of equal size, each opening with a header that holds the source start and
 * the rule table. Append fills the blocks in order, RemoveRule compacts them, and both keep the
 * count shared by all lists in step.
 */
#include <cstdlib>
#include <new>

#include "frontend/lexer.h"

namespace lumov {
namespace {

int64_t liveTokens = 0;

}  // namespace

int64_t LiveTokenCount() {
  return liveTokens;
}

TLexList::TLexList(std::string_view source, const TLexNode* const* rules)
    : source_(source), rules_(rules) {}

TLexList::~TLexList() {
  liveTokens -= static_cast<int64_t>(count_);
}

void TLexList::TChunkDeleter::operator()(TLexElem* chunk) const {
  std::free(chunk);
}

void TLexList::AddChunk() {
  void* room = std::aligned_alloc(TLexElem::kChunkBytes, TLexElem::kChunkBytes);
  if (!room) throw std::bad_alloc();
  new (room) TLexChunkHeader{source_.data(), rules_};
  chunks_.emplace_back(static_cast<TLexElem*>(room));
}

void TLexList::Append(const TLexNode* rule, const char* start, const char* end) {
  // Equality means that each block is full, or that there is none yet: 0 / kPerChunk == 0 adds the
  // first.
  if (count_ / kPerChunk == chunks_.size()) AddChunk();
  new (At(count_)) TLexElem(static_cast<uint32_t>(rule->ruleIndex), start, end);
  ++count_;
  ++liveTokens;
}

size_t TLexList::RemoveRule(std::string_view ruleName) {
  // Closes the gaps in place, then lets the blocks past the last token go.
  size_t kept = 0;
  for (size_t i = 0; i < count_; ++i) {
    const TLexElem* token = At(i);
    if (token->RuleName() == ruleName) continue;
    // kept never passes i, so this overwrites only tokens already examined.
    if (kept != i) new (At(kept)) TLexElem(*token);
    ++kept;
  }
  const size_t removed = count_ - kept;
  count_ = kept;
  // Rounds up, so a partly filled block stays and zero tokens leave no block.
  chunks_.resize((count_ + kPerChunk - 1) / kPerChunk);
  liveTokens -= static_cast<int64_t>(removed);
  if (current_ > count_) current_ = count_;
  return removed;
}

size_t TLexList::LastAcceptedOffset() const {
  return lastAccepted_ ? static_cast<size_t>(lastAccepted_ - source_.data()) : 0;
}

}  // namespace lumov
