// Tokenize and parse throughput on a generated class source of about 100 KB,
// written the way kernel classes are: methods with local variables, loops,
// conditions, calls nested a few levels, strings and comments.
#include <benchmark/benchmark.h>

#include <string>

#include "frontend/grammar_component.h"
#include "generated_class_source.h"

namespace {

const std::string& Source() {
  static const std::string source = GeneratedClassSource(
      100 * 1024,
      {"classes.game.Char", "classes.lang.Array", "classes.lang.Object", "min(max(dx, 1), 8)"});
  return source;
}

void BM_Tokenize(benchmark::State& state) {
  lumov::TYup& grammar = lumov::KernelGrammar();
  grammar.Prepare();
  const std::string& source = Source();
  size_t tokens = 0;
  for (auto _ : state) {
    auto list = grammar.Tokenize(source);
    tokens = list->Count();
    benchmark::DoNotOptimize(list);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
  state.counters["tokens"] = static_cast<double>(tokens);
}
BENCHMARK(BM_Tokenize)->Unit(benchmark::kMillisecond);

void BM_Parse(benchmark::State& state) {
  lumov::TYup& grammar = lumov::KernelGrammar();
  const std::string& source = Source();
  auto tokens = grammar.Tokenize(source);
  tokens->RemoveRule("COMM");
  lumov::TParseStats stats;
  for (auto _ : state) {
    auto tree = grammar.Parse(*tokens, {}, &stats);
    if (!tree) state.SkipWithError("the generated source did not parse");
    benchmark::DoNotOptimize(tree);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
  state.counters["steps/token"] =
      static_cast<double>(stats.steps) / static_cast<double>(tokens->Count());
}
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);

}  // namespace
