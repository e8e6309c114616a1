/*
 * Keeps two grammar texts and a handler, and builds the lexical and syntax grammars from them on
 * first use. Each setter sets the built pair aside, so the next tokenize or parse builds both
 * again.
 */
#include "frontend/grammar_component.h"

#include "frontend/g_nodes.h"
#include "frontend/grammar_texts.h"

namespace lumov {

TYup::TYup() : lexNode_(BuiltInLexNodeText()), gramNode_(BuiltInGramNodeText()) {}

TYup::~TYup() = default;

void TYup::Retire() {
  // The move leaves the pointer null, which is what makes Prepare build again.
  if (lexical_) retiredLexical_.push_back(std::move(lexical_));
  if (syntax_) retiredSyntax_.push_back(std::move(syntax_));
}

void TYup::SetLexNode(std::vector<std::string> lines) {
  lexNode_ = std::move(lines);
  Retire();
}

void TYup::SetGramNode(std::vector<std::string> lines) {
  gramNode_ = std::move(lines);
  Retire();
}

void TYup::SetOnCreateList(TCreateListHandler handler) {
  onCreateList_ = std::move(handler);
  Retire();
}

void TYup::Prepare() {
  if (lexical_ && syntax_) return;
  // Built in locals first: if a missing handler throws, neither member is set. Syntax terminals
  // point at rules of this lexical grammar, so the two are replaced together.
  auto lexical = TLexGrammar::Prepare(lexNode_);
  auto syntax = TSyntaxGrammar::Prepare(gramNode_, *lexical, onCreateList_);
  lexical_ = std::move(lexical);
  syntax_ = std::move(syntax);
}

const TLexGrammar& TYup::Lexical() {
  Prepare();
  return *lexical_;
}

const TSyntaxGrammar& TYup::Syntax() {
  Prepare();
  return *syntax_;
}

std::unique_ptr<TLexList> TYup::Tokenize(std::string_view source) {
  return Lexical().Tokenize(source);
}

std::unique_ptr<TResList> TYup::Parse(TLexList& tokens, const TParseLimits& limits,
                                      TParseStats* stats, TTreeShape shape) {
  // Terminals match by rule address, so tokens must come from the current lexical grammar, not a
  // retired one.
  return Syntax().Parse(tokens, limits, stats, shape);
}

TYup& KernelGrammar() {
  // Never deleted, so it stays usable during static destruction.
  static TYup* grammar = [] {
    auto* yup = new TYup;
    yup->SetOnCreateList(CreateStandardResultList);
    return yup;
  }();
  return *grammar;
}

}  // namespace lumov
