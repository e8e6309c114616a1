// Preparing the lexical grammar text: one node per line, names resolved to
// the top-level rules, FIRST sets computed as a fixed point.
#include <algorithm>

#include "frontend/grammar_messages.h"
#include "frontend/grammar_sets.h"
#include "frontend/indent_notation.h"
#include "frontend/lexer.h"

namespace lumov {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The byte named by "hh" of a "$hh" line; 0 when it names none.
uint8_t HexByte(std::string_view digits) {
  unsigned value = 0;
  if (digits.empty()) return 0;
  for (char c : digits) {
    const int d = HexDigit(c);
    if (d < 0) return 0;
    value = value * 16 + static_cast<unsigned>(d);
    if (value > 0xFF) return 0;
  }
  return static_cast<uint8_t>(value);
}

// One bound line of a range: 'c or $hh, one blank deeper than the range.
// Shows the fault report and answers 0 when the line gives no byte.
uint8_t RangeBound(const TIndentNotation& notation, size_t line, int rangeDepth) {
  uint8_t bound = 0;
  if (line < notation.LineCount() && notation.Depth(line) >= rangeDepth + 1) {
    std::string_view text = std::string_view(notation.Line(line)).substr(rangeDepth + 1);
    if (text.size() >= 2 && text[0] == '\'') bound = static_cast<uint8_t>(text[1]);
    if (!text.empty() && text[0] == '$') bound = HexByte(text.substr(1));
  }
  if (bound == 0) {
    GrammarMessage(BugReportPrefix() + "Please Put '' or $ at the first letters of each children");
  }
  return bound;
}

// One pass of the FIRST computation over node's subtree; answers whether
// anything changed.
bool FirstPass(TLexNode* node) {
  bool changed = false;
  for (TLexNode* child : node->children) changed |= FirstPass(child);
  switch (node->kind) {
    case TLexNodeKind::kChoice:
      for (TLexNode* child : node->children) changed |= node->first.Add(child->first);
      break;
    case TLexNodeKind::kReference:
      changed |= node->first.Add(node->link->first);
      break;
    case TLexNodeKind::kSequence:
      if (!node->children.empty()) changed |= node->first.Add(node->children[0]->first);
      break;
    case TLexNodeKind::kLiteral:
    case TLexNodeKind::kRange:
      break;
  }
  return changed;
}

// One step of the fixed point of the matcher's quick-test sets; answers
// whether node changed.
bool UpdateStart(TLexNode* node) {
  bool singleByte = false;
  const TStartStep<TFirst> step = StartStep<TFirst>(
      *node, [](const TLexNode& n) -> const TFirst& { return n.start; },
      [](const TLexNode& n, TStartStep<TFirst>& leaf) {
        if (n.kind == TLexNodeKind::kLiteral) {
          leaf.nullable = n.literal.empty();
          if (!leaf.nullable) leaf.start.Set(static_cast<uint8_t>(n.literal[0]));
        } else {
          for (unsigned b = n.low; b <= n.high; ++b) leaf.start.Set(static_cast<uint8_t>(b));
        }
      });
  switch (node->kind) {
    case TLexNodeKind::kLiteral:
      singleByte = node->literal.size() == 1;
      break;
    case TLexNodeKind::kRange:
      singleByte = true;
      break;
    case TLexNodeKind::kReference:
      singleByte = node->link->singleByte;
      break;
    case TLexNodeKind::kChoice:
      singleByte = !node->children.empty();
      for (const TLexNode* child : node->children) singleByte &= child->link->singleByte;
      break;
    case TLexNodeKind::kSequence:
      singleByte = node->minCount == 1 && node->maxCount == 1 && node->children.size() == 1 &&
                   node->children[0]->link->singleByte;
      break;
  }
  bool changed = node->start.Add(step.start);
  if (step.nullable != node->nullable || singleByte != node->singleByte) {
    node->nullable = step.nullable;
    node->singleByte = singleByte;
    changed = true;
  }
  return changed;
}

// What matching node at a byte does when the quick-test sets decide it: 1
// for a match of exactly that byte, -1 for a failure consuming nothing, 0
// when only matching tells. cost counts the node matches it takes, as the
// matcher counts them.
int PassOutcome(const TLexNode* node, uint8_t byte, int depth, int& cost) {
  if (depth > kPassShortcutDepth || cost > 1000) return 0;
  ++cost;
  if (!node->nullable && !node->start.Has(byte)) return -1;
  if (node->singleByte) return 1;
  if (node->kind != TLexNodeKind::kChoice) return 0;
  for (const TLexNode* child : node->children) {
    const int outcome = PassOutcome(child->link, byte, depth + 1, cost);
    if (outcome != -1) return outcome;
  }
  return -1;
}

void PreparePassShortcut(TLexNode* node) {
  if (node->kind != TLexNodeKind::kSequence || node->children.size() != 1 || node->maxCount <= 1) {
    return;
  }
  std::vector<int16_t> table(256, 0);
  bool any = false;
  for (unsigned b = 0; b < 256; ++b) {
    int cost = 0;
    const int outcome = PassOutcome(node->children[0]->link, static_cast<uint8_t>(b), 1, cost);
    if (outcome == 0) continue;
    table[b] = static_cast<int16_t>(outcome * cost);
    any = true;
  }
  if (any) node->passByByte = std::move(table);
}

}  // namespace

void TFirst::SetAll() {
  std::fill(std::begin(words), std::end(words), 0xFFFFFFFFu);
}

bool TFirst::Add(const TFirst& other) {
  bool changed = false;
  for (int i = 0; i < 8; ++i) {
    const uint32_t merged = words[i] | other.words[i];
    changed |= merged != words[i];
    words[i] = merged;
  }
  return changed;
}

TLexGrammar::~TLexGrammar() = default;

TLexNode* TLexGrammar::ParseLine(const TIndentNotation& notation, size_t line) {
  nodes_.push_back(std::make_unique<TLexNode>());
  TLexNode* node = nodes_.back().get();
  notation.CheckTrailingBlank(line);
  const int depth = notation.Depth(line);
  const TClassifiedLine classified = ClassifyLine(notation.Text(line));
  node->name = std::string(classified.rest);
  switch (classified.form) {
    case TLineForm::kQuote:
      node->kind = TLexNodeKind::kLiteral;
      node->literal = node->name;
      node->first.Set(node->literal.empty() ? 0 : static_cast<uint8_t>(node->literal[0]));
      break;
    case TLineForm::kDollar:
      node->kind = TLexNodeKind::kLiteral;
      node->literal = std::string(1, static_cast<char>(HexByte(classified.rest)));
      node->first.Set(static_cast<uint8_t>(node->literal[0]));
      break;
    case TLineForm::kDash:
      node->kind = TLexNodeKind::kRange;
      node->low = RangeBound(notation, line + 1, depth);
      node->high = RangeBound(notation, line + 2, depth);
      for (unsigned b = node->low; b <= node->high; ++b) node->first.Set(static_cast<uint8_t>(b));
      break;
    case TLineForm::kBar:
      node->kind = TLexNodeKind::kChoice;
      break;
    case TLineForm::kOptional:
      node->minCount = 0;
      node->maxCount = 1;
      node->first.SetAll();
      break;
    case TLineForm::kOneOrMore:
      node->minCount = 1;
      node->maxCount = kUnboundedRepeat;
      break;
    case TLineForm::kZeroOrMore:
      node->minCount = 0;
      node->maxCount = kUnboundedRepeat;
      node->first.SetAll();
      break;
    case TLineForm::kPlain:
      // Marked as a reference until names are resolved.
      node->kind = TLexNodeKind::kReference;
      break;
  }
  for (size_t child : notation.Children(line)) node->children.push_back(ParseLine(notation, child));
  return node;
}

std::unique_ptr<TLexGrammar> TLexGrammar::Prepare(const std::vector<std::string>& lines) {
  std::unique_ptr<TLexGrammar> grammar(new TLexGrammar);
  if (lines.empty()) return grammar;
  TIndentNotation notation(lines);
  grammar->root_ = grammar->ParseLine(notation, 0);
  grammar->rules_ = grammar->root_->children;
  const auto& rules = grammar->rules_;

  grammar->tokenRuleCount_ = rules.size();
  for (size_t i = 0; i < rules.size(); ++i) {
    rules[i]->ruleIndex = static_cast<int32_t>(i);
    if (rules[i]->name == "*Stop" && grammar->tokenRuleCount_ == rules.size()) {
      grammar->tokenRuleCount_ = i;
    }
  }

  ResolveNames(grammar->root_, rules);

  UntilSettled(rules, FirstPass);
  // Start sets only grow; nullable and one-byte flags settle with them.
  UntilSettled(grammar->nodes_, UpdateStart);
  for (const auto& node : grammar->nodes_) PreparePassShortcut(node.get());

  for (size_t i = 0; i < grammar->tokenRuleCount_; ++i) {
    for (unsigned b = 0; b < 256; ++b) {
      if (rules[i]->first.Has(static_cast<uint8_t>(b))) grammar->candidates_[b].push_back(rules[i]);
    }
  }
  return grammar;
}

const TLexNode* TLexGrammar::FindRule(std::string_view name) const {
  for (const TLexNode* rule : rules_) {
    if (rule->name == name) return rule;
  }
  return nullptr;
}

}  // namespace lumov
