// Preparing the syntax grammar text and matching it against a token list.
//
// The matcher backtracks and never memoises: a choice tries its alternatives
// in order and keeps the first that succeeds; a repetition keeps every
// complete pass and undoes the failing one. Results of failed attempts are
// freed at once.
//
// Cost: about 20 steps (node matches and repetition passes) per token on
// ordinary class sources, but an expression that begins with a name is
// matched twice, first as the target of a possible assignment and then as a
// value. The arguments of calls nested d
// deep in such positions (f(g(h(x)))) are therefore matched 2^d times. The
// step budget of TParseLimits turns a source nested far beyond real code into
// a syntax error instead of a hang; the depth limit guards the stack.
#include "frontend/grammar_engine.h"

#include <unordered_set>

#include "frontend/grammar_messages.h"
#include "frontend/indent_notation.h"

namespace lumov {
namespace {

void ResolveNames(TGramNode* node, const std::vector<TGramNode*>& rules) {
  if (node->kind == TGramNodeKind::kReference) {
    node->kind = TGramNodeKind::kSequence;
    for (TGramNode* rule : rules) {
      if (rule->name == node->name) {
        if (rule != node) {
          node->kind = TGramNodeKind::kReference;
          node->link = rule;
        }
        break;
      }
    }
  }
  for (TGramNode* child : node->children) ResolveNames(child, rules);
}

// One step of the FIRST / nullable fixed point for node; answers whether it
// changed.
bool UpdateFirst(TGramNode* node) {
  TRuleSet first;
  bool nullable = false;
  switch (node->kind) {
    case TGramNodeKind::kTerminal:
      if (node->lexRule) first.Set(node->lexRule->ruleIndex);
      break;
    case TGramNodeKind::kReference:
      first = node->link->first;
      nullable = node->link->nullable;
      break;
    case TGramNodeKind::kChoice:
      for (const TGramNode* child : node->children) {
        first.Add(child->link->first);
        nullable |= child->link->nullable;
      }
      break;
    case TGramNodeKind::kSequence: {
      bool allNullable = true;
      for (const TGramNode* child : node->children) {
        first.Add(child->link->first);
        if (!child->link->nullable) {
          allNullable = false;
          break;
        }
      }
      nullable = allNullable || node->minCount == 0;
      break;
    }
  }
  bool changed = node->first.Add(first);
  if (nullable && !node->nullable) {
    node->nullable = true;
    changed = true;
  }
  return changed;
}

struct TContribution {
  TResultList* list = nullptr;
  const TLexElem* token = nullptr;
};

class TMatcher {
 public:
  TMatcher(TLexList& tokens, bool prune, uint32_t maxDepth, uint64_t budget)
      : tokens_(tokens), prune_(prune), maxDepth_(maxDepth), budget_(budget) {}

  bool Match(const TGramNode* node, TContribution& out);

  uint64_t steps_ = 0;
  uint32_t deepest_ = 0;
  bool aborted_ = false;

 private:
  bool MatchSequence(const TGramNode* node, TContribution& out);

  TLexList& tokens_;
  const bool prune_;
  const uint32_t maxDepth_;
  const uint64_t budget_;
  uint32_t depth_ = 0;
};

bool TMatcher::Match(const TGramNode* node, TContribution& out) {
  if (aborted_) return false;
  if (++steps_ > budget_ || depth_ >= maxDepth_) {
    aborted_ = true;
    return false;
  }
  if (prune_ && !node->nullable) {
    const size_t index = tokens_.CurrentIndex();
    if (index >= tokens_.Count()) return false;
    if (!node->first.Has(tokens_.Item(index).Rule()->ruleIndex)) return false;
  }
  switch (node->kind) {
    case TGramNodeKind::kTerminal:
      if (!node->lexRule) return false;
      out.token = tokens_.MatchTerminal(node->lexRule);
      out.list = nullptr;
      return out.token != nullptr;
    case TGramNodeKind::kReference:
      return Match(node->link, out);
    case TGramNodeKind::kChoice: {
      const size_t start = tokens_.CurrentIndex();
      ++depth_;
      if (depth_ > deepest_) deepest_ = depth_;
      bool matched = false;
      for (const TGramNode* child : node->children) {
        if (Match(child->link, out)) {
          matched = true;
          break;
        }
        tokens_.SetCurrentIndex(start);
      }
      --depth_;
      return matched;
    }
    case TGramNodeKind::kSequence:
      return MatchSequence(node, out);
  }
  return false;
}

bool TMatcher::MatchSequence(const TGramNode* node, TContribution& out) {
  ++depth_;
  if (depth_ > deepest_) deepest_ = depth_;
  TResList* list = node->prototype->NewInstance();
  list->SetRuleName(node->name);
  const size_t start = tokens_.CurrentIndex();
  int32_t passes = 0;
  while (passes < node->maxCount) {
    // Passes count against the budget too: a grammar text may repeat a group
    // that consumes nothing.
    if (++steps_ > budget_) {
      aborted_ = true;
      break;
    }
    const size_t passStart = tokens_.CurrentIndex();
    const size_t itemsBefore = list->Count();
    bool complete = true;
    for (const TGramNode* child : node->children) {
      TContribution item;
      if (!Match(child->link, item)) {
        complete = false;
        break;
      }
      if (item.token) {
        list->AppendToken(item.token);
      } else {
        list->AppendList(item.list);
      }
    }
    if (!complete) {
      tokens_.SetCurrentIndex(passStart);
      list->Truncate(itemsBefore);
      break;
    }
    ++passes;
  }
  --depth_;
  if (passes < node->minCount || aborted_) {
    tokens_.SetCurrentIndex(start);
    delete list;
    return false;
  }
  out.list = list;
  out.token = nullptr;
  return true;
}

}  // namespace

bool TRuleSet::Add(const TRuleSet& other) {
  bool changed = false;
  for (int i = 0; i < 4; ++i) {
    const uint64_t merged = words[i] | other.words[i];
    changed |= merged != words[i];
    words[i] = merged;
  }
  return changed;
}

std::string_view InternRuleName(std::string_view name) {
  static std::unordered_set<std::string> names;
  return *names.emplace(name).first;
}

uint64_t DefaultStepBudget(size_t tokenCount) {
  return 1'000'000 + 1'000 * static_cast<uint64_t>(tokenCount);
}

TSyntaxGrammar::~TSyntaxGrammar() = default;

TGramNode* TSyntaxGrammar::ParseLine(const TIndentNotation& notation, size_t line,
                                     const TLexGrammar& lexical,
                                     const TCreateListHandler& onCreateList) {
  nodes_.push_back(std::make_unique<TGramNode>());
  TGramNode* node = nodes_.back().get();
  notation.CheckTrailingBlank(line);
  const std::string_view text = notation.Text(line);
  const TClassifiedLine classified = ClassifyLine(text);
  switch (classified.form) {
    case TLineForm::kQuote:
      node->kind = TGramNodeKind::kTerminal;
      node->name = InternRuleName(classified.rest);
      node->lexRule = lexical.FindRule(classified.rest);
      if (!node->lexRule) {
        GrammarMessage(BugReportPrefix() + std::string(classified.rest) + " is not linked.");
      }
      break;
    case TLineForm::kBar:
      node->kind = TGramNodeKind::kChoice;
      node->name = InternRuleName(classified.rest);
      break;
    case TLineForm::kOptional:
      node->name = InternRuleName(classified.rest);
      node->minCount = 0;
      node->maxCount = 1;
      break;
    case TLineForm::kOneOrMore:
      node->name = InternRuleName(classified.rest);
      node->minCount = 1;
      node->maxCount = kUnboundedRepeat;
      break;
    case TLineForm::kZeroOrMore:
      node->name = InternRuleName(classified.rest);
      node->minCount = 0;
      node->maxCount = kUnboundedRepeat;
      break;
    case TLineForm::kDollar:
    case TLineForm::kDash:
    case TLineForm::kPlain:
      // A plain name; marked as a reference until names are resolved.
      node->kind = TGramNodeKind::kReference;
      node->name = InternRuleName(text);
      break;
  }

  if (!onCreateList) throw EGrammarError("No onCreateList Assigned");
  TCreateListRecord record{node->name, nullptr};
  onCreateList(record);
  node->prototype = record.prototype ? std::move(record.prototype) : std::make_unique<TResList>();

  for (size_t child : notation.Children(line)) {
    node->children.push_back(ParseLine(notation, child, lexical, onCreateList));
  }
  return node;
}

std::unique_ptr<TSyntaxGrammar> TSyntaxGrammar::Prepare(const std::vector<std::string>& lines,
                                                        const TLexGrammar& lexical,
                                                        const TCreateListHandler& onCreateList) {
  std::unique_ptr<TSyntaxGrammar> grammar(new TSyntaxGrammar);
  if (lines.empty()) return grammar;
  TIndentNotation notation(lines);
  grammar->root_ = grammar->ParseLine(notation, 0, lexical, onCreateList);
  grammar->rules_ = grammar->root_->children;
  ResolveNames(grammar->root_, grammar->rules_);

  // Pruning by FIRST sets needs every lexical rule to have a bit.
  grammar->prune_ = lexical.Rules().size() <= 256;
  bool changed = true;
  while (changed) {
    changed = false;
    for (const auto& node : grammar->nodes_) changed |= UpdateFirst(node.get());
  }
  return grammar;
}

std::unique_ptr<TResList> TSyntaxGrammar::Parse(TLexList& tokens, const TParseLimits& limits,
                                                TParseStats* stats) const {
  tokens.SetCurrentIndex(0);
  if (rules_.empty()) return nullptr;
  const uint64_t budget = limits.stepBudget ? limits.stepBudget : DefaultStepBudget(tokens.Count());
  TMatcher matcher(tokens, prune_, limits.maxDepth, budget);
  const TGramNode* start = rules_[0];
  TContribution result;
  const bool matched = matcher.Match(start->link, result);
  if (stats) {
    stats->steps = matcher.steps_;
    stats->deepest = matcher.deepest_;
    stats->limitReached = matcher.aborted_;
  }
  if (!matched) return nullptr;
  std::unique_ptr<TResList> tree;
  if (result.token) {
    // A start rule that is a choice of terminals: hold the token in a list.
    tree.reset(start->prototype->NewInstance());
    tree->SetRuleName(start->name);
    tree->AppendToken(result.token);
  } else {
    tree.reset(static_cast<TResList*>(result.list));
  }
  if (tokens.CurrentIndex() != tokens.Count() || matcher.aborted_) return nullptr;
  return tree;
}

}  // namespace lumov
