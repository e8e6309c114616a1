// Tokenize and parse throughput on a generated class source of about 100 KB,
// written the way kernel classes are (methods with local variables, loops,
// conditions, calls nested a few levels, strings and comments), and the cost
// of nesting: one statement with calls, parentheses or blocks nested d deep.
#include <benchmark/benchmark.h>

#include <string>

#include "frontend/grammar_component.h"
#include "generated_class_source.h"
#include "nested_sources.h"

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

// Parses source once per iteration into the tree of the given shape;
// reports steps per token.
void ParseRepeatedly(benchmark::State& state, const std::string& source,
                     lumov::TTreeShape shape = lumov::TTreeShape::kFull) {
  lumov::TYup& grammar = lumov::KernelGrammar();
  auto tokens = grammar.Tokenize(source);
  tokens->RemoveRule("COMM");
  lumov::TParseStats stats;
  int64_t lists = 0;
  for (auto _ : state) {
    const int64_t before = lumov::LiveResultListCount();
    auto tree = grammar.Parse(*tokens, {}, &stats, shape);
    if (!tree) {
      state.SkipWithError("the source did not parse");
      break;
    }
    lists = lumov::LiveResultListCount() - before;
    benchmark::DoNotOptimize(tree);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
  state.counters["steps/token"] =
      static_cast<double>(stats.steps) / static_cast<double>(tokens->Count());
  state.counters["steps"] = static_cast<double>(stats.steps);
  state.counters["lists"] = static_cast<double>(lists);  // in the tree
}

void BM_Parse(benchmark::State& state) {
  ParseRepeatedly(state, Source());
}
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);

// The compact tree the compiler parses into.
void BM_ParseCompact(benchmark::State& state) {
  ParseRepeatedly(state, Source(), lumov::TTreeShape::kCompact);
}
BENCHMARK(BM_ParseCompact)->Unit(benchmark::kMillisecond);

// The nesting curve: time and steps against depth. Linear parsing shows as
// steps growing by a constant per level.
void BM_ParseNestedCalls(benchmark::State& state) {
  ParseRepeatedly(state, NestedCallStatement(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ParseNestedCalls)->DenseRange(0, 20, 4)->Arg(50)->Arg(100)->Arg(200);

void BM_ParseNestedParentheses(benchmark::State& state) {
  ParseRepeatedly(state, NestedParenthesesStatement(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ParseNestedParentheses)->Arg(1)->Arg(10)->Arg(100)->Arg(250);

void BM_ParseNestedBlocks(benchmark::State& state) {
  ParseRepeatedly(state, NestedBlocksStatement(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ParseNestedBlocks)->Arg(1)->Arg(10)->Arg(100)->Arg(250);

}  // namespace
