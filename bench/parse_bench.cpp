// Tokenize and parse throughput on a generated class source of about 100 KB,
// written the way kernel classes are: methods with local variables, loops,
// conditions, calls nested a few levels, strings and comments.
#include <benchmark/benchmark.h>

#include <string>

#include "frontend/grammar_component.h"

namespace {

std::string GeneratedClassSource(size_t targetBytes) {
  std::string s = "extends classes.game.Char;\n// A generated character class.\n";
  for (int m = 0; s.size() < targetBytes; ++m) {
    const std::string n = std::to_string(m);
    s += "/* Method " + n + ": moves, draws and counts. */\n";
    s += "function step" + n + "(dx, dy, count) {\n";
    s += "  var i, total, name;\n";
    s += "  total = 0;\n";
    s += "  for (i = 0; i < count; i++) {\n";
    s += "    x += dx * speed" + n + " - dy / 2;\n";
    s += "    if (x > $screenWidth || x < 0) { dx = -dx; total = total + 1; }\n";
    s += "    else total = total + scr.sprite.clip(x, y + dy, min(max(dx, 1), 8));\n";
    s += "  }\n";
    s += "  while (total > 100) { total = total - 100; if (total == 7) break; }\n";
    s += "  name = \"step\" + " + n + " + \".done\";  // label\n";
    s += "  for (e in children" + n + ") e.notify(name, total, new classes.lang.Array());\n";
    s += "  p = a.b(c.d(e.f(1, 2), 3.5), \"text\") is classes.lang.Object;\n";
    s += "  return total;\n";
    s += "}\n";
    s += "native _n_native" + n + ";\n";
    s += "count" + n + " = step" + n + "(1, 2, 3);\n";
  }
  return s;
}

const std::string& Source() {
  static const std::string source = GeneratedClassSource(100 * 1024);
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
