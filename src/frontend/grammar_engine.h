// The grammar engine: a prepared syntax grammar and the backtracking matcher
// that turns a token list into a tree of result lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/lexer.h"
#include "frontend/result_list.h"

namespace lumov {

// Handed to OnCreateList once per grammar line: the node's name in, the
// prototype whose class every result of that node takes out.
struct TCreateListRecord {
  std::string_view name;
  std::unique_ptr<TResList> prototype;
};
using TCreateListHandler = std::function<void(TCreateListRecord&)>;

enum class TGramNodeKind : uint8_t {
  kTerminal,   // one token of lexRule
  kChoice,     // the first child that matches
  kSequence,   // the children in order, minCount to maxCount passes
  kReference,  // the top-level rule in link
};

// A set of lexical rules by their index (indexes 0 to 255).
struct TRuleSet {
  uint64_t words[4] = {};

  bool Has(int32_t index) const {
    return index >= 0 && index < 256 && ((words[index >> 6] >> (index & 63)) & 1u);
  }
  void Set(int32_t index) {
    if (index >= 0 && index < 256) words[index >> 6] |= uint64_t{1} << (index & 63);
  }
  bool Add(const TRuleSet& other);
};

// One line of the syntax grammar text.
struct TGramNode {
  TGramNodeKind kind = TGramNodeKind::kSequence;
  uint32_t index = 0;                         // position among the grammar's nodes
  std::string_view name;                      // interned: stays valid for the whole run
  const std::string* internedName = nullptr;  // the same name
  std::vector<TGramNode*> children;
  TGramNode* link = this;
  int32_t minCount = 1;
  int32_t maxCount = 1;
  const TLexNode* lexRule = nullptr;  // terminals; nullptr when not linked
  std::unique_ptr<TResList> prototype;
  // Sequences: the one list every empty result of the node is (shared by the
  // trees it occurs in, never changed).
  std::unique_ptr<TResList> emptyResult;
  // The token rules a successful match that consumes tokens can begin with,
  // and whether a match can succeed consuming none. A node that cannot match
  // empty is not tried on a token outside this set: it would fail before
  // accepting anything.
  TRuleSet first;
  bool nullable = false;
  // Sequences: whether one pass over the children can match consuming
  // nothing. A pass that cannot is not tried on a token outside first.
  bool passNullable = false;
  // Sequences whose class generates a lone item exactly as the item itself
  // does: a compact parse hands out that item in place of the list.
  bool passesThrough = false;
  // Sequences: whether the node's lists are groups the code generator steps
  // over (its class's IsStepOverGroup).
  bool isGroup = false;
};

// Guards against sources that would exhaust the stack or the clock. A parse
// that reaches a limit fails like a syntax error, and its statistics say
// which limit and where.
struct TParseLimits {
  // Nesting of node matches: about 10 per parenthesis level, so about 300
  // parentheses, calls or an else-if chain of 500. Needs about 2 MB of stack
  // under the address sanitizer.
  uint32_t maxDepth = 3000;
  // Node matches and repetition passes in one parse; 0 picks
  // DefaultStepBudget(token count). The matcher needs about 20 a token.
  uint64_t stepBudget = 0;
};

uint64_t DefaultStepBudget(size_t tokenCount);

// What the parse keeps of the tree. The full tree has one list per sequence
// that matched; the compact one leaves out the lists that only pass a lone
// item on (an operand is matched through a dozen precedence rules, each of
// which would wrap it once). Both generate the same code; the full tree is
// the one tools print.
enum class TTreeShape : uint8_t {
  kFull,
  kCompact,
};

enum class TParseLimit : uint8_t {
  kNone,
  kDepth,        // nested deeper than maxDepth
  kSteps,        // more steps than the budget
  kEmptyRepeat,  // the grammar repeats a group whose pass matched nothing
};

// What one parse cost.
struct TParseStats {
  uint64_t steps = 0;
  uint32_t deepest = 0;
  bool limitReached = false;
  TParseLimit limit = TParseLimit::kNone;
  // The index of the token the matcher stood at when it reached the limit.
  size_t limitIndex = 0;
};

class TSyntaxGrammar {
 public:
  // Prepares a grammar text against a lexical grammar. Faults in the text
  // are shown as messages; a missing handler raises EGrammarError.
  static std::unique_ptr<TSyntaxGrammar> Prepare(const std::vector<std::string>& lines,
                                                 const TLexGrammar& lexical,
                                                 const TCreateListHandler& onCreateList);
  ~TSyntaxGrammar();

  // The top-level rules in text order; the first is the start rule.
  const std::vector<TGramNode*>& Rules() const { return rules_; }

  // Parses the whole token list from index 0. nullptr on a syntax error; the
  // token list's last accepted token then tells where.
  std::unique_ptr<TResList> Parse(TLexList& tokens, const TParseLimits& limits = {},
                                  TParseStats* stats = nullptr,
                                  TTreeShape shape = TTreeShape::kFull) const;

 private:
  TSyntaxGrammar() = default;
  TGramNode* ParseLine(const TIndentNotation& notation, size_t line, const TLexGrammar& lexical,
                       const TCreateListHandler& onCreateList);

  std::vector<std::unique_ptr<TGramNode>> nodes_;
  TGramNode* root_ = nullptr;
  std::vector<TGramNode*> rules_;
  bool prune_ = true;
};

// Result lists and grammar nodes keep their rule names as views of interned
// strings.
const std::string& InternRuleName(std::string_view name);

}  // namespace lumov
