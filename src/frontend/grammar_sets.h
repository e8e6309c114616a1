// What the lexical and the syntax grammar prepare alike on their trees of
// nodes (TLexNode, TGramNode): plain names resolved to the top-level rules,
// and the fixed point of the start sets, what a node's match can begin with
// and whether it can match nothing. Both node types have a kind with
// kReference, kChoice and kSequence, children, a link (the rule a reference
// names, else the node itself) and a minCount.
#pragma once

#include <vector>

namespace lumov {

// Resolves the plain names below node: each becomes a reference to the first
// top-level rule of the same name, or a sequence matched once when no rule
// has it (or it is that rule itself).
template <class TNode>
void ResolveNames(TNode* node, const std::vector<TNode*>& rules) {
  using TKind = decltype(node->kind);
  if (node->kind == TKind::kReference) {
    node->kind = TKind::kSequence;
    for (TNode* rule : rules) {
      if (rule->name == node->name) {
        if (rule != node) {
          node->kind = TKind::kReference;
          node->link = rule;
        }
        break;
      }
    }
  }
  for (TNode* child : node->children) ResolveNames(child, rules);
}

// One step of the start-set fixed point for a node, from what its children
// (or the rule it names) hold so far.
template <class TSet>
struct TStartStep {
  TSet start;
  bool nullable = false;
  // Sequences: whether every child can match nothing (one pass can).
  bool passNullable = false;
};

// setOf(node) is the node's start set so far; leaf(node, step) fills in the
// step of a node of any other kind (a token, a literal, a range).
template <class TSet, class TNode, class TSetOf, class TLeaf>
TStartStep<TSet> StartStep(const TNode& node, TSetOf setOf, TLeaf leaf) {
  using TKind = decltype(node.kind);
  TStartStep<TSet> step;
  if (node.kind == TKind::kReference) {
    step.start = setOf(*node.link);
    step.nullable = node.link->nullable;
  } else if (node.kind == TKind::kChoice) {
    for (const TNode* child : node.children) {
      step.start.Add(setOf(*child->link));
      step.nullable |= child->link->nullable;
    }
  } else if (node.kind == TKind::kSequence) {
    step.passNullable = true;
    for (const TNode* child : node.children) {
      step.start.Add(setOf(*child->link));
      if (!child->link->nullable) {
        step.passNullable = false;
        break;
      }
    }
    step.nullable = step.passNullable || node.minCount == 0;
  } else {
    leaf(node, step);
  }
  return step;
}

// Runs update over the nodes until none of them changes (update answers
// whether its node did). The sets only grow, so this ends.
template <class TNodes, class TUpdate>
void UntilSettled(const TNodes& nodes, TUpdate update) {
  for (bool changed = true; changed;) {
    changed = false;
    for (const auto& node : nodes) changed |= update(&*node);
  }
}

}  // namespace lumov
