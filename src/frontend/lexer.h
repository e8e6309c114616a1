// The lexical analyzer: the prepared lexical grammar, tokens and token lists.
// Source text is code page 932 bytes; nothing here decodes characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace lumov {

class TIndentNotation;

// The bytes a lexical node's match can begin with: 256 bits as eight words.
struct TFirst {
  uint32_t words[8] = {};

  bool Has(uint8_t byte) const { return (words[byte >> 5] >> (byte & 31)) & 1u; }
  void Set(uint8_t byte) { words[byte >> 5] |= 1u << (byte & 31); }
  void SetAll();
  // Adds the bits of other; answers whether anything changed.
  bool Add(const TFirst& other);
};

enum class TLexNodeKind : uint8_t {
  kLiteral,    // the bytes of literal
  kRange,      // one byte in [low, high]
  kChoice,     // the first child that matches
  kSequence,   // the children in order, minCount to maxCount passes
  kReference,  // the top-level rule in link
};

// One line of the lexical grammar text.
struct TLexNode {
  TLexNodeKind kind = TLexNodeKind::kSequence;
  std::string name;
  std::vector<TLexNode*> children;
  TLexNode* link = this;  // the rule a reference names; else the node itself
  int32_t minCount = 1;
  int32_t maxCount = 1;
  std::string literal;
  uint8_t low = 0;
  uint8_t high = 0;
  int32_t ruleIndex = -1;  // position among the top-level rules, -1 below them
  TFirst first;
  // For the matcher's own quick test: the bytes a match that consumes
  // anything must begin with, whether a match can consume nothing, and
  // whether every match is exactly one byte of start (then start decides).
  TFirst start;
  bool nullable = false;
  bool singleByte = false;
  // Repeated one-child sequences: what one pass over the child does at each
  // byte, when that follows from the quick-test sets alone. v > 0: the pass
  // consumes exactly that byte after v node matches; v < 0: it fails
  // consuming nothing after -v node matches; 0: it has to be matched. Empty
  // when the node has no such passes.
  std::vector<int16_t> passByByte;
};

// How deep below a repeated sequence the passes of passByByte look.
inline constexpr int kPassShortcutDepth = 8;

// What the tokens of one block of a token list share: the source they point
// into and the table their rule numbers index (see TLexElem).
struct TLexChunkHeader {
  const char* source;
  const TLexNode* const* rules;
};

// One token: the top-level rule that matched and the bytes it covers. Tokens
// point into the source text, which must outlive them. 16 bytes, since a
// large source makes millions of them: the rule is its number among the
// top-level rules, and the source start and the rule table sit once in the
// header of the aligned block the token lives in (tokens exist only inside a
// token list; sources are limited to 4 GB, see kMaxTokenizedBytes).
class TLexElem {
 public:
  // The bytes of one token list's block: a power of two, and its alignment
  // (kept small: the system allocator serves a large aligned block from
  // twice its size of address space, which a limited address space feels).
  static constexpr size_t kChunkBytes = size_t{1} << 16;

  TLexElem(uint32_t ruleIndex, const char* start, const char* end)
      : start_(start), length_(static_cast<uint32_t>(end - start)), ruleIndex_(ruleIndex) {}

  const TLexNode* Rule() const { return Header().rules[ruleIndex_]; }
  std::string_view RuleName() const { return Rule()->name; }
  const char* Start() const { return start_; }
  const char* End() const { return start_ + length_; }
  std::string_view Text() const { return std::string_view(start_, length_); }
  // Byte offset of the token's first byte from the start of the source text.
  size_t Offset() const { return static_cast<size_t>(start_ - Header().source); }

 private:
  const TLexChunkHeader& Header() const {
    return *reinterpret_cast<const TLexChunkHeader*>(reinterpret_cast<uintptr_t>(this) &
                                                     ~(kChunkBytes - 1));
  }

  const char* start_;
  uint32_t length_;
  uint32_t ruleIndex_;
};
static_assert(sizeof(TLexElem) == 16 && sizeof(TLexChunkHeader) <= sizeof(TLexElem));

// The most source bytes a token list covers: lengths are 32-bit.
inline constexpr size_t kMaxTokenizedBytes = 0xFFFFFFFFu;

// The tokens of one source text in source order, with the parser's position:
// the current index and the start of the token a terminal test accepted last.
// Tokens are kept in fixed-size aligned blocks, each starting with its
// header: the list grows without copying what it holds (no moment with two
// copies of a large list), and a token stays where it is while later ones
// are appended.
class TLexList {
 public:
  // rules: the grammar's top-level rules, which outlive the list; a token's
  // rule is rules[rule->ruleIndex].
  TLexList(std::string_view source, const TLexNode* const* rules);
  ~TLexList();
  TLexList(const TLexList&) = delete;
  TLexList& operator=(const TLexList&) = delete;

  std::string_view Source() const { return source_; }
  size_t Count() const { return count_; }
  const TLexElem& Item(size_t i) const { return *At(i); }

  // rule is one of the grammar's top-level rules.
  void Append(const TLexNode* rule, const char* start, const char* end);
  // Removes every token of the rule with this name and closes the gaps;
  // answers how many went.
  size_t RemoveRule(std::string_view ruleName);

  size_t CurrentIndex() const { return current_; }
  void SetCurrentIndex(size_t index) { current_ = index; }

  // The token at the current index if rule produced it: the index advances
  // and the token becomes the last accepted one. Otherwise nothing.
  const TLexElem* MatchTerminal(const TLexNode* rule) {
    if (current_ >= count_) return nullptr;
    const TLexElem* token = At(current_);
    if (token->Rule() != rule) return nullptr;
    ++current_;
    lastAccepted_ = token->Start();
    return token;
  }

  // Start of the token accepted last, or nullptr before any was.
  const char* LastAccepted() const { return lastAccepted_; }
  // For a parser that replays a match it made before: what that match left.
  void SetLastAccepted(const char* start) { lastAccepted_ = start; }
  // Its offset in the source; 0 when no token was accepted.
  size_t LastAcceptedOffset() const;

  // Whether tokenizing gave up before the end of the source (a text that
  // would take far longer than its size warrants), and the offset where.
  bool Stopped() const { return stopped_; }
  size_t StoppedAt() const { return stoppedAt_; }
  void SetStoppedAt(size_t offset) {
    stopped_ = true;
    stoppedAt_ = offset;
  }

 private:
  // Slot 0 of each block holds its header; the tokens fill the rest.
  static constexpr size_t kPerChunk = TLexElem::kChunkBytes / sizeof(TLexElem) - 1;
  struct TChunkDeleter {
    void operator()(TLexElem* chunk) const;
  };
  TLexElem* At(size_t i) const { return chunks_[i / kPerChunk].get() + 1 + i % kPerChunk; }
  void AddChunk();

  std::string_view source_;
  const TLexNode* const* rules_;
  std::vector<std::unique_ptr<TLexElem, TChunkDeleter>> chunks_;
  size_t count_ = 0;
  size_t current_ = 0;
  const char* lastAccepted_ = nullptr;
  bool stopped_ = false;
  size_t stoppedAt_ = 0;
};

// Tokens alive in the process.
int64_t LiveTokenCount();

// A prepared lexical grammar.
class TLexGrammar {
 public:
  // Prepares a grammar text (grammar faults are shown as messages and
  // preparation goes on).
  static std::unique_ptr<TLexGrammar> Prepare(const std::vector<std::string>& lines);
  ~TLexGrammar();

  // The top-level rules in text order.
  const std::vector<TLexNode*>& Rules() const { return rules_; }
  // How many top-level rules produce tokens (those before "*Stop").
  size_t TokenRuleCount() const { return tokenRuleCount_; }
  // The first top-level rule of exactly this name, or nullptr.
  const TLexNode* FindRule(std::string_view name) const;

  // Splits source text into tokens up to its end or its first NUL byte.
  std::unique_ptr<TLexList> Tokenize(std::string_view source) const;

  // Matches one node at cursor (within [cursor, end)); on success advances
  // cursor past the match.
  bool Match(const TLexNode* node, const char*& cursor, const char* end) const;

 private:
  TLexGrammar() = default;
  TLexNode* ParseLine(const TIndentNotation& notation, size_t line);

  std::vector<std::unique_ptr<TLexNode>> nodes_;
  TLexNode* root_ = nullptr;
  std::vector<TLexNode*> rules_;
  size_t tokenRuleCount_ = 0;
  // For each byte value, the token rules whose FIRST set holds it, in order.
  std::vector<const TLexNode*> candidates_[256];
};

}  // namespace lumov
