// Matching lexical nodes against source bytes, and splitting a source text
// into tokens: at each position every token rule whose FIRST set holds the
// byte there is tried, and the longest match wins (the earliest rule on a tie).
#include <cstring>

#include "frontend/lexer.h"

namespace lumov {
namespace {

// A grammar text whose rules refer to themselves without consuming anything
// would recurse forever; such a match fails instead.
constexpr int kMaxLexDepth = 1000;

// Node matches and repetition passes left for one tokenize. An ordinary
// source takes a few a byte; a text of many comment openings and no close
// would rescan the rest of the text at each opening, which the budget stops.
struct TLexBudget {
  uint64_t left;
  bool Spend() {
    if (left == 0) return false;
    --left;
    return true;
  }
};

uint64_t LexBudgetFor(size_t bytes) {
  return 1'000'000 + 1'000 * static_cast<uint64_t>(bytes);
}

bool MatchAt(const TLexNode* node, const char*& cursor, const char* end, int depth,
             TLexBudget& budget);

// MatchAt with the two commonest kinds decided on the spot, at the same
// cost in budget: nodes whose match is one byte of their start set (letters,
// digits, one-byte operators) and literals (keywords).
inline bool MatchNode(const TLexNode* node, const char*& cursor, const char* end, int depth,
                      TLexBudget& budget) {
  if (node->nullable || (!node->singleByte && node->kind != TLexNodeKind::kLiteral)) {
    return MatchAt(node, cursor, end, depth, budget);
  }
  if (depth > kMaxLexDepth || !budget.Spend()) return false;
  if (cursor == end || !node->start.Has(static_cast<uint8_t>(*cursor))) return false;
  if (node->singleByte) {
    ++cursor;
    return true;
  }
  const size_t length = node->literal.size();
  if (static_cast<size_t>(end - cursor) < length) return false;
  const char* literal = node->literal.data();
  for (size_t i = 0; i < length; ++i) {
    if (cursor[i] != literal[i]) return false;
  }
  cursor += length;
  return true;
}

bool MatchAt(const TLexNode* node, const char*& cursor, const char* end, int depth,
             TLexBudget& budget) {
  if (depth > kMaxLexDepth || !budget.Spend()) return false;
  // The quick test only refuses matches that would fail anyway.
  if (!node->nullable && (cursor == end || !node->start.Has(static_cast<uint8_t>(*cursor)))) {
    return false;
  }
  if (node->singleByte) {
    ++cursor;
    return true;
  }
  switch (node->kind) {
    case TLexNodeKind::kLiteral: {
      const size_t length = node->literal.size();
      if (static_cast<size_t>(end - cursor) < length) return false;
      if (std::memcmp(cursor, node->literal.data(), length) != 0) return false;
      cursor += length;
      return true;
    }
    case TLexNodeKind::kRange: {
      if (cursor == end) return false;
      const uint8_t byte = static_cast<uint8_t>(*cursor);
      if (byte < node->low || byte > node->high) return false;
      ++cursor;
      return true;
    }
    case TLexNodeKind::kReference:
      return MatchNode(node->link, cursor, end, depth + 1, budget);
    case TLexNodeKind::kChoice: {
      const char* start = cursor;
      for (const TLexNode* child : node->children) {
        cursor = start;
        if (MatchNode(child->link, cursor, end, depth + 1, budget)) return true;
      }
      cursor = start;
      return false;
    }
    case TLexNodeKind::kSequence: {
      const char* start = cursor;
      int32_t passes = 0;
      // Passes the child's quick-test sets decide are taken a byte at a
      // time without matching, spending what matching would.
      const bool shortcut = !node->passByByte.empty() && depth + kPassShortcutDepth < kMaxLexDepth;
      while (passes < node->maxCount) {
        if (shortcut && cursor != end) {
          const int16_t outcome = node->passByByte[static_cast<uint8_t>(*cursor)];
          const uint64_t cost = static_cast<uint64_t>(outcome < 0 ? -outcome : outcome);
          if (outcome != 0 && budget.left >= cost) {
            budget.left -= cost;
            if (outcome < 0) break;
            ++cursor;
            ++passes;
            continue;
          }
        }
        const char* passStart = cursor;
        bool complete = true;
        for (const TLexNode* child : node->children) {
          if (!MatchNode(child->link, cursor, end, depth + 1, budget)) {
            complete = false;
            break;
          }
        }
        if (!complete) {
          cursor = passStart;
          break;
        }
        ++passes;
        // A pass that consumed nothing would repeat identically up to the
        // maximum, which changes nothing: count them all at once.
        if (cursor == passStart) passes = node->maxCount;
      }
      if (passes < node->minCount) {
        cursor = start;
        return false;
      }
      return true;
    }
  }
  return false;
}

}  // namespace

bool TLexGrammar::Match(const TLexNode* node, const char*& cursor, const char* end) const {
  TLexBudget budget{LexBudgetFor(static_cast<size_t>(end - cursor))};
  return MatchAt(node, cursor, end, 0, budget);
}

std::unique_ptr<TLexList> TLexGrammar::Tokenize(std::string_view source) const {
  // The source ends at its first NUL byte, as a NUL-terminated text would.
  if (!source.empty()) {
    const void* nul = std::memchr(source.data(), 0, source.size());
    if (nul) source = source.substr(0, static_cast<const char*>(nul) - source.data());
  }

  auto list = std::make_unique<TLexList>(source, rules_.data());
  const char* p = source.data();
  const char* end = p + source.size();
  TLexBudget budget{LexBudgetFor(source.size())};
  while (p < end) {
    if (budget.left == 0 || static_cast<size_t>(p - source.data()) >= kMaxTokenizedBytes) {
      // What is left is not tokenized; the list says where it stopped.
      list->SetStoppedAt(static_cast<size_t>(p - source.data()));
      break;
    }
    const char* bestEnd = p;
    const TLexNode* bestRule = nullptr;
    for (const TLexNode* rule : candidates_[static_cast<uint8_t>(*p)]) {
      const char* cursor = p;
      if (MatchNode(rule, cursor, end, 0, budget) && cursor > bestEnd) {
        bestEnd = cursor;
        bestRule = rule;
      }
    }
    if (bestRule) {
      list->Append(bestRule, p, bestEnd);
      p = bestEnd;
    } else {
      ++p;
    }
  }
  return list;
}

}  // namespace lumov
