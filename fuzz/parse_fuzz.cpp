// Tokenizes and parses arbitrary bytes as a class source. Checks that tokens
// stay inside the source in order, that the compact tree the compiler parses
// into is made exactly when the full one is (stopping at the same token), and
// that a parse, successful or not, leaves no result list behind once its tree
// is freed.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frontend/grammar_component.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lumov::TYup& grammar = lumov::KernelGrammar();
  grammar.Prepare();
  const std::string source(reinterpret_cast<const char*>(data), size);
  const int64_t listsBefore = lumov::LiveResultListCount();
  {
    auto tokens = grammar.Tokenize(source);
    const char* previousEnd = source.data();
    for (size_t i = 0; i < tokens->Count(); ++i) {
      const lumov::TLexElem& token = tokens->Item(i);
      if (token.Start() < previousEnd || token.End() <= token.Start() ||
          token.End() > source.data() + source.size() ||
          token.Offset() != static_cast<size_t>(token.Start() - source.data())) {
        std::abort();
      }
      previousEnd = token.End();
    }
    tokens->RemoveRule("COMM");
    auto tree = grammar.Parse(*tokens);
    if (tree) (void)lumov::ResultTreeText(*tree);
    const size_t lastAccepted = tokens->LastAcceptedOffset();
    if (lastAccepted > source.size()) std::abort();
    tokens->SetLastAccepted(nullptr);
    auto compact = grammar.Parse(*tokens, {}, nullptr, lumov::TTreeShape::kCompact);
    if ((compact != nullptr) != (tree != nullptr)) std::abort();
    if (tokens->LastAcceptedOffset() != lastAccepted) std::abort();
  }
  if (lumov::LiveResultListCount() != listsBefore) std::abort();
  return 0;
}
