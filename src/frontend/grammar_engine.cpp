// Preparing the syntax grammar text and matching it against a token list.
//
// The matcher backtracks: a choice tries its alternatives in order and keeps
// the first that succeeds; a repetition keeps every complete pass and undoes
// the failing one. Undoing a pass does not throw its results away at once:
// the lists its children made are kept as spares, by node and start token,
// and a later match of the same node at the same token takes the spare
// instead of matching again. A match depends only on the node and the token
// it starts at, so the spare is exactly what matching again would build (the
// last accepted token it left is kept with it and set again).
//
// That keeps the cost linear in the nesting. An expression that begins with a
// name is matched as the target of a possible assignment first; when no
// assignment operator follows, the right-hand side begins with the same name
// at the same token and takes the spare, so calls nested d deep cost d
// matches of each argument, not 2^d. Spares nobody takes are freed with the
// matcher; a table of fixed size holds them, a newer spare pushing out an
// older one of the same slot (which costs time, never a different result).
//
// Empty results are not made one by one: every optional or repeated group
// that matched nothing contributes its node's one shared empty list.
//
// A sequence's first items wait in the match until it ends, so that a
// compact parse (the compiler's) makes no list for a node whose class only
// passes a lone operand on: the operand takes its place in the tree.
#include "frontend/grammar_engine.h"

#include <unordered_set>

#include "frontend/grammar_messages.h"
#include "frontend/grammar_sets.h"
#include "frontend/indent_notation.h"

namespace lumov {
namespace {

// One step of the FIRST / nullable fixed point for node; answers whether it
// changed.
bool UpdateFirst(TGramNode* node) {
  const TStartStep<TRuleSet> step = StartStep<TRuleSet>(
      *node, [](const TGramNode& n) -> const TRuleSet& { return n.first; },
      [](const TGramNode& n, TStartStep<TRuleSet>& leaf) {
        if (n.lexRule) leaf.start.Set(n.lexRule->ruleIndex);
      });
  bool changed = false;
  if (node->kind == TGramNodeKind::kSequence && step.passNullable && !node->passNullable) {
    node->passNullable = true;
    changed = true;
  }
  changed |= node->first.Add(step.start);
  if (step.nullable && !node->nullable) {
    node->nullable = true;
    changed = true;
  }
  return changed;
}

// One item a match contributes, in one tagged word: a token, a list the
// item owns, or a node's shared empty list; lists are marked when they are
// groups the code generator steps over.
class TContribution {
 public:
  TContribution() = default;
  static TContribution Token(const TLexElem* token) {
    return TContribution(reinterpret_cast<uintptr_t>(token) | kTokenTag);
  }
  static TContribution Owned(TResultList* list, bool group) {
    return TContribution(reinterpret_cast<uintptr_t>(list) | (group ? kGroupTag : 0));
  }
  static TContribution Shared(TResultList* list, bool group) {
    return TContribution(reinterpret_cast<uintptr_t>(list) | kSharedTag | (group ? kGroupTag : 0));
  }
  static TContribution EmptyOf(const TGramNode* node) {
    return Shared(node->emptyResult.get(), node->isGroup);
  }

  const TLexElem* token() const {
    return (word_ & kTokenTag) ? reinterpret_cast<const TLexElem*>(word_ & ~kTags) : nullptr;
  }
  TResultList* list() const {
    return (word_ & kTokenTag) ? nullptr : reinterpret_cast<TResultList*>(word_ & ~kTags);
  }
  bool shared() const { return (word_ & kSharedTag) != 0; }
  bool group() const { return (word_ & kGroupTag) != 0; }
  // Shared lists are always empty.
  bool emptyGroup() const { return (word_ & (kSharedTag | kGroupTag)) == (kSharedTag | kGroupTag); }
  // Frees the list it owns.
  void Free() const {
    if (!(word_ & (kTokenTag | kSharedTag))) delete list();
  }
  void AppendTo(TResultList& to) const {
    if (word_ & kTokenTag) {
      to.AppendToken(token());
    } else {
      to.AppendList(list(), (word_ & kSharedTag) != 0, group());
    }
  }

 private:
  static constexpr uintptr_t kTokenTag = 1;
  static constexpr uintptr_t kSharedTag = 2;
  static constexpr uintptr_t kGroupTag = 4;
  static constexpr uintptr_t kTags = 7;
  explicit TContribution(uintptr_t word) : word_(word) {}
  uintptr_t word_ = 0;
};

// A result a failed pass gave up: node matched from token start to token end
// and left lastAccepted (nullptr: it accepted no token).
struct TSpare {
  const TGramNode* node = nullptr;
  size_t start = 0;
  size_t end = 0;
  const char* lastAccepted = nullptr;
  TContribution item;  // no list: the slot is free
};

// The items one sequence match has made so far. The first few wait here and
// a list is made only when more come or the match ends, so that a compact
// parse makes no list at all for a node that passes a lone item on.
class TSequenceItems {
 public:
  explicit TSequenceItems(const TGramNode* node) : node_(node) {}
  ~TSequenceItems() {}
  TSequenceItems(const TSequenceItems&) = delete;
  TSequenceItems& operator=(const TSequenceItems&) = delete;

  size_t Count() const { return list_ ? list_->Count() : waiting_; }
  void Append(const TContribution& item) {
    if (!list_) {
      if (waiting_ < kWaiting) {
        items_[waiting_++] = item;
        return;
      }
      MakeList();
    }
    item.AppendTo(*list_);
  }
  TContribution At(size_t i) const {
    if (!list_) return items_[i];
    if (const TLexElem* token = list_->ItemAsToken(i)) return TContribution::Token(token);
    TResultList* item = list_->ItemAsList(i);
    if (!list_->IsShared(i)) return TContribution::Owned(item, list_->IsGroupItem(i));
    return TContribution::Shared(item, list_->IsGroupItem(i));
  }
  // Forgets the items from position count on: whoever took them owns them.
  void Detach(size_t count) {
    if (list_) {
      list_->Detach(count);
    } else if (count < waiting_) {
      waiting_ = static_cast<uint32_t>(count);
    }
  }
  // Frees every item (a failed match).
  void Free() {
    if (list_) {
      delete list_;
      list_ = nullptr;
      return;
    }
    for (uint32_t i = 0; i < waiting_; ++i) items_[i].Free();
    waiting_ = 0;
  }
  // The result of a successful match: the node's shared empty list when
  // there are no items, the lone named item when compact allows, or a list
  // of the node's class holding the items.
  __attribute__((always_inline)) void Finish(bool compact, TContribution& out) {
    if (Count() == 0) {
      delete list_;
      list_ = nullptr;
      out = TContribution::EmptyOf(node_);
      return;
    }
    if (compact && node_->passesThrough) {
      if (TResultList* lone = LoneNamedItem()) {
        Detach(0);
        delete list_;
        list_ = nullptr;
        out = TContribution::Owned(lone, false);
        return;
      }
    }
    if (!list_) MakeList();
    out = TContribution::Owned(list_, node_->isGroup);
    list_ = nullptr;
  }

 private:
  static constexpr uint32_t kWaiting = 4;

  __attribute__((noinline)) void MakeList() {
    list_ = node_->prototype->NewInstance();
    list_->SetRuleName(node_->internedName);
    for (uint32_t i = 0; i < waiting_; ++i) items_[i].AppendTo(*list_);
    waiting_ = 0;
  }
  // The one named list among the items when every other item is an empty
  // group, else nullptr.
  TResultList* LoneNamedItem() const {
    TResultList* lone = nullptr;
    const size_t count = Count();
    for (size_t i = 0; i < count; ++i) {
      const TContribution item = At(i);
      if (item.emptyGroup()) continue;
      TResultList* list = item.list();
      if (!list || lone || item.shared() || item.group()) return nullptr;
      lone = list;
    }
    return lone;
  }

  const TGramNode* node_;
  TResList* list_ = nullptr;
  uint32_t waiting_ = 0;
  // Written before they are read: left uninitialized.
  union {
    TContribution items_[kWaiting];
  };
};

// kPrune: whether the token rules all have a bit in the rule sets, so that
// the FIRST sets can refuse matches early.
template <bool kPrune>
class TMatcher {
 public:
  TMatcher(TLexList& tokens, bool compact, uint32_t maxDepth, uint64_t budget, size_t nodeCount)
      : tokens_(tokens),
        compact_(compact),
        maxDepth_(maxDepth),
        stepLimit_(budget),
        count_(tokens.Count()),
        lastAccepted_(tokens.LastAccepted()),
        sparesOfNode_(nodeCount, 0) {
    // Each token's rule as a small number, and one past the end that no
    // rule set holds.
    ruleAt_.resize(count_ + 1);
    for (size_t i = 0; i < count_; ++i) {
      const int32_t index = tokens.Item(i).Rule()->ruleIndex;
      ruleAt_[i] = index >= 0 && index < 256 ? static_cast<uint16_t>(index) : kNoRule;
    }
    ruleAt_[count_] = kNoRule;
  }
  ~TMatcher() {
    for (TSpare& spare : spares_) spare.item.Free();
  }
  TMatcher(const TMatcher&) = delete;
  TMatcher& operator=(const TMatcher&) = delete;

  bool MatchRule(const TGramNode* node, TContribution& out);
  // Leaves the token list where the match left it.
  void Finish() {
    tokens_.SetCurrentIndex(cur_);
    tokens_.SetLastAccepted(lastAccepted_);
  }

  // The steps taken: those up to a limit once one is reached.
  uint64_t Steps() const { return limit_ == TParseLimit::kNone ? steps_ : stepsAtLimit_; }

  uint32_t deepest_ = 0;
  TParseLimit limit_ = TParseLimit::kNone;
  size_t limitIndex_ = 0;

 private:
  // The most children of a sequence whose results a failed pass keeps.
  static constexpr size_t kTrackedChildren = 16;
  static constexpr uint16_t kNoRule = 256;

  uint64_t steps_ = 0;
  uint64_t stepsAtLimit_ = 0;

  inline bool Match(const TGramNode* node, TContribution& out) __attribute__((always_inline));
  bool MatchChoice(const TGramNode* node, TContribution& out);
  bool MatchSequence(const TGramNode* node, TContribution& out);
  bool Starts(const TGramNode* node, size_t index) const { return node->first.Has(ruleAt_[index]); }
  void Stop(TParseLimit why) {
    if (limit_ == TParseLimit::kNone) {
      limit_ = why;
      limitIndex_ = cur_;
      stepsAtLimit_ = steps_;
      stepLimit_ = 0;
    }
  }
  TSpare& SlotOf(const TGramNode* node, size_t start) {
    const uintptr_t key = reinterpret_cast<uintptr_t>(node) ^ (start * 0x9E3779B97F4A7C15u);
    return spares_[(key ^ (key >> 29)) & (spares_.size() - 1)];
  }
  bool TakeSpare(const TGramNode* node, TContribution& out);
  void KeepSpare(const TSpare& kept);

  TLexList& tokens_;
  const bool compact_;
  const uint32_t maxDepth_;
  // The budget until a limit is reached, then 0: every later step fails at
  // once without a test of its own.
  uint64_t stepLimit_;
  const size_t count_;
  std::vector<uint16_t> ruleAt_;
  // The token list's position, kept here while matching.
  size_t cur_ = 0;
  const char* lastAccepted_;
  uint32_t depth_ = 0;
  std::vector<TSpare> spares_;  // a power of two slots, made at the first spare
  // Spares held per node: most nodes have none, and their matches need not
  // look in the table.
  std::vector<uint32_t> sparesOfNode_;
};

template <bool kPrune>
bool TMatcher<kPrune>::TakeSpare(const TGramNode* node, TContribution& out) {
  const size_t start = cur_;
  TSpare& spare = SlotOf(node, start);
  if (spare.node != node || spare.start != start || !spare.item.list()) return false;
  out = spare.item;
  cur_ = spare.end;
  if (spare.lastAccepted) lastAccepted_ = spare.lastAccepted;
  spare = TSpare{};
  --sparesOfNode_[node->index];
  return true;
}

template <bool kPrune>
void TMatcher<kPrune>::KeepSpare(const TSpare& kept) {
  if (spares_.empty()) {
    // Room for the spares of a deeply nested expression; small sources need
    // few.
    size_t slots = 64;
    while (slots < count_ && slots < 4096) slots *= 2;
    spares_.resize(slots);
  }
  TSpare& spare = SlotOf(kept.node, kept.start);
  if (spare.item.list()) {
    spare.item.Free();
    --sparesOfNode_[spare.node->index];
  }
  spare = kept;
  ++sparesOfNode_[kept.node->index];
}

template <bool kPrune>
bool TMatcher<kPrune>::MatchRule(const TGramNode* node, TContribution& out) {
  return Match(node, out);
}

// Every match counts a step and checks the limits; a node that cannot begin
// with this token fails before anything else. Terminals and groups that
// cannot start here are decided on the spot; the rest recurse.
template <bool kPrune>
inline bool TMatcher<kPrune>::Match(const TGramNode* node, TContribution& out) {
  if (++steps_ > stepLimit_) {
    Stop(TParseLimit::kSteps);
    return false;
  }
  if (depth_ >= maxDepth_) {
    Stop(TParseLimit::kDepth);
    return false;
  }
  if (kPrune && !node->nullable && !Starts(node, cur_)) return false;
  switch (node->kind) {
    case TGramNodeKind::kTerminal: {
      if (!node->lexRule || cur_ >= count_) return false;
      const TLexElem& token = tokens_.Item(cur_);
      if (token.Rule() != node->lexRule) return false;
      ++cur_;
      lastAccepted_ = token.Start();
      out = TContribution::Token(&token);
      return true;
    }
    case TGramNodeKind::kReference:
      return MatchRule(node->link, out);
    case TGramNodeKind::kChoice:
      if (sparesOfNode_[node->index] && TakeSpare(node, out)) return true;
      return MatchChoice(node, out);
    case TGramNodeKind::kSequence:
      if (sparesOfNode_[node->index] && TakeSpare(node, out)) return true;
      if (kPrune && node->minCount == 0 && !node->passNullable && !Starts(node, cur_)) {
        // The first pass fails before it accepts anything: the match is
        // empty, at the cost of that pass.
        if (depth_ + 1 > deepest_) deepest_ = depth_ + 1;
        if (++steps_ > stepLimit_) {
          Stop(TParseLimit::kSteps);
          return false;
        }
        out = TContribution::EmptyOf(node);
        return true;
      }
      return MatchSequence(node, out);
  }
  return false;
}

template <bool kPrune>
bool TMatcher<kPrune>::MatchChoice(const TGramNode* node, TContribution& out) {
  const size_t start = cur_;
  ++depth_;
  if (depth_ > deepest_) deepest_ = depth_;
  bool matched = false;
  for (const TGramNode* child : node->children) {
    if (Match(child->link, out)) {
      matched = true;
      break;
    }
    cur_ = start;
  }
  --depth_;
  return matched;
}

template <bool kPrune>
bool TMatcher<kPrune>::MatchSequence(const TGramNode* node, TContribution& out) {
  ++depth_;
  if (depth_ > deepest_) deepest_ = depth_;
  TSequenceItems items(node);
  const size_t start = cur_;
  // Where each child of the current pass started and the last token it
  // accepted, so that a failing pass can keep its children's lists.
  size_t childStart[kTrackedChildren + 1];
  const char* childAccepted[kTrackedChildren];
  int32_t passes = 0;
  while (passes < node->maxCount) {
    // Passes count against the budget too.
    if (++steps_ > stepLimit_) {
      Stop(TParseLimit::kSteps);
      break;
    }
    const size_t passStart = cur_;
    // A pass that must accept a token but cannot accept this one fails
    // before it accepts anything: most passes of the operator repetitions
    // end here.
    if (kPrune && !node->passNullable && !Starts(node, passStart)) break;
    const size_t itemsBefore = items.Count();
    size_t completed = 0;
    bool complete = true;
    for (const TGramNode* child : node->children) {
      const bool tracked = completed < kTrackedChildren;
      const char* acceptedBefore = lastAccepted_;
      if (tracked) {
        childStart[completed] = cur_;
        lastAccepted_ = nullptr;
      }
      TContribution item;
      const bool matched = Match(child->link, item);
      if (tracked) {
        childAccepted[completed] = lastAccepted_;
        if (!lastAccepted_) lastAccepted_ = acceptedBefore;
      }
      if (!matched) {
        complete = false;
        break;
      }
      items.Append(item);
      ++completed;
      if (completed <= kTrackedChildren) childStart[completed] = cur_;
    }
    if (!complete) {
      // The children that did match keep their lists as spares (one item
      // each).
      const size_t itemsAfter = items.Count();
      for (size_t i = itemsBefore; i < itemsAfter; ++i) {
        const TContribution item = items.At(i);
        if (!item.list()) continue;
        const size_t c = i - itemsBefore;
        if (c < kTrackedChildren && limit_ == TParseLimit::kNone) {
          KeepSpare(
              {node->children[c]->link, childStart[c], childStart[c + 1], childAccepted[c], item});
        } else {
          item.Free();
        }
      }
      items.Detach(itemsBefore);
      cur_ = passStart;
      break;
    }
    ++passes;
    if (cur_ == passStart && node->maxCount == kUnboundedRepeat) {
      // Every further pass would match the same nothing again.
      Stop(TParseLimit::kEmptyRepeat);
      break;
    }
  }
  --depth_;
  if (passes < node->minCount || limit_ != TParseLimit::kNone) {
    cur_ = start;
    items.Free();
    return false;
  }
  items.Finish(compact_, out);
  return true;
}
// Matches the start rule over the whole token list; answers whether it
// matched, with what it cost.
template <bool kPrune>
bool RunMatcher(TLexList& tokens, bool compact, uint32_t maxDepth, uint64_t budget,
                size_t nodeCount, const TGramNode* start, TContribution& result,
                TParseStats& stats) {
  TMatcher<kPrune> matcher(tokens, compact, maxDepth, budget, nodeCount);
  const bool matched = matcher.MatchRule(start->link, result);
  matcher.Finish();
  stats.steps = matcher.Steps();
  stats.deepest = matcher.deepest_;
  stats.limit = matcher.limit_;
  stats.limitReached = matcher.limit_ != TParseLimit::kNone;
  stats.limitIndex = matcher.limitIndex_;
  return matched;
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

const std::string& InternRuleName(std::string_view name) {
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
  node->index = static_cast<uint32_t>(nodes_.size() - 1);
  notation.CheckTrailingBlank(line);
  const std::string_view text = notation.Text(line);
  const TClassifiedLine classified = ClassifyLine(text);
  // A plain name is the whole text ("$" and "-" mean nothing here).
  const bool plain = classified.form == TLineForm::kDollar || classified.form == TLineForm::kDash ||
                     classified.form == TLineForm::kPlain;
  node->internedName = &InternRuleName(plain ? text : classified.rest);
  node->name = *node->internedName;
  switch (classified.form) {
    case TLineForm::kQuote:
      node->kind = TGramNodeKind::kTerminal;
      node->lexRule = lexical.FindRule(classified.rest);
      if (!node->lexRule) {
        GrammarMessage(BugReportPrefix() + std::string(classified.rest) + " is not linked.");
      }
      break;
    case TLineForm::kBar:
      node->kind = TGramNodeKind::kChoice;
      break;
    case TLineForm::kOptional:
      node->minCount = 0;
      node->maxCount = 1;
      break;
    case TLineForm::kOneOrMore:
      node->minCount = 1;
      node->maxCount = kUnboundedRepeat;
      break;
    case TLineForm::kZeroOrMore:
      node->minCount = 0;
      node->maxCount = kUnboundedRepeat;
      break;
    case TLineForm::kDollar:
    case TLineForm::kDash:
    case TLineForm::kPlain:
      // A plain name; marked as a reference until names are resolved.
      node->kind = TGramNodeKind::kReference;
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

  for (const auto& node : grammar->nodes_) {
    if (node->kind != TGramNodeKind::kSequence) continue;
    node->emptyResult.reset(node->prototype->NewInstance());
    node->emptyResult->SetRuleName(node->internedName);
    node->passesThrough = node->prototype->PassesThroughLoneItem();
    node->isGroup = node->emptyResult->IsStepOverGroup();
  }

  // Pruning by FIRST sets needs every lexical rule to have a bit.
  grammar->prune_ = lexical.Rules().size() <= 256;
  UntilSettled(grammar->nodes_, UpdateFirst);
  return grammar;
}

std::unique_ptr<TResList> TSyntaxGrammar::Parse(TLexList& tokens, const TParseLimits& limits,
                                                TParseStats* stats, TTreeShape shape) const {
  tokens.SetCurrentIndex(0);
  if (rules_.empty()) return nullptr;
  const uint64_t budget = limits.stepBudget ? limits.stepBudget : DefaultStepBudget(tokens.Count());
  const TGramNode* start = rules_[0];
  TContribution result;
  TParseStats made;
  const bool compact = shape == TTreeShape::kCompact;
  const bool matched = prune_ ? RunMatcher<true>(tokens, compact, limits.maxDepth, budget,
                                                 nodes_.size(), start, result, made)
                              : RunMatcher<false>(tokens, compact, limits.maxDepth, budget,
                                                  nodes_.size(), start, result, made);
  if (stats) *stats = made;
  if (!matched) return nullptr;
  std::unique_ptr<TResList> tree;
  if (result.token()) {
    // A start rule that is a choice of terminals: hold the token in a list.
    tree.reset(start->prototype->NewInstance());
    tree->SetRuleName(start->internedName);
    tree->AppendToken(result.token());
  } else if (result.shared()) {
    // The caller owns the tree: an empty start rule gets a list of its own.
    tree.reset(start->link->prototype->NewInstance());
    tree->SetRuleName(start->link->internedName);
  } else {
    tree.reset(static_cast<TResList*>(result.list()));
  }
  if (tokens.CurrentIndex() != tokens.Count() || made.limitReached) {
    return nullptr;
  }
  return tree;
}

}  // namespace lumov
