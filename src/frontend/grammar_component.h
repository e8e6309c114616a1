// The grammar component: the two grammar texts (LexNode, GramNode), the
// OnCreateList event that binds grammar nodes to result-list classes, and
// the tokenize and parse operations over the grammars prepared from them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/grammar_engine.h"
#include "frontend/lexer.h"
#include "frontend/result_list.h"

namespace lumov {

class TYup {
 public:
  // Holds the built-in texts and no OnCreateList handler.
  TYup();
  ~TYup();
  TYup(const TYup&) = delete;
  TYup& operator=(const TYup&) = delete;

  const std::vector<std::string>& LexNode() const { return lexNode_; }
  const std::vector<std::string>& GramNode() const { return gramNode_; }
  // Assigning a text makes the next tokenize prepare the grammars again.
  // Grammars prepared before stay alive with the component, so tokens and
  // results made from them remain valid.
  void SetLexNode(std::vector<std::string> lines);
  void SetGramNode(std::vector<std::string> lines);
  void SetOnCreateList(TCreateListHandler handler);

  // Prepares both grammars unless they are prepared (preparation messages
  // are shown; no handler raises EGrammarError).
  void Prepare();
  const TLexGrammar& Lexical();
  const TSyntaxGrammar& Syntax();

  // Tokenizes source text; the text must outlive the token list.
  std::unique_ptr<TLexList> Tokenize(std::string_view source);
  // Parses a token list (its comment tokens already removed); nullptr on a
  // syntax error.
  std::unique_ptr<TResList> Parse(TLexList& tokens, const TParseLimits& limits = {},
                                  TParseStats* stats = nullptr,
                                  TTreeShape shape = TTreeShape::kFull);

 private:
  void Retire();

  std::vector<std::string> lexNode_;
  std::vector<std::string> gramNode_;
  TCreateListHandler onCreateList_;
  std::unique_ptr<TLexGrammar> lexical_;
  std::unique_ptr<TSyntaxGrammar> syntax_;
  std::vector<std::unique_ptr<TLexGrammar>> retiredLexical_;
  std::vector<std::unique_ptr<TSyntaxGrammar>> retiredSyntax_;
};

// The process-wide grammar component of the kernel: built-in texts, result
// classes chosen by CreateStandardResultList.
TYup& KernelGrammar();

}  // namespace lumov
