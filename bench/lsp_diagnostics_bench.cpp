// How long an editor waits for the errors of a large class after a
// keystroke: `lumov-dev lsp` holds a 5 000-line class open, one character
// changes (an incremental change, as an editor sends it), and the clock
// runs until the server has published the class's diagnostics. With the
// argument 0 the server's delay after a change (which lets a person type
// on) is set to 0, so the figure is the work of reading, checking and
// answering; with 1 the server keeps its own delay: what a person waits.
#include <benchmark/benchmark.h>

#include <string>

#include "generated_class_source.h"
#include "integration/lsp_client.h"

namespace {

using lumov::testing::json;
using lumov::testing::TLspClient;

std::string FiveThousandLines() {
  for (size_t bytes = 4096;; bytes += 4096) {
    std::string source = GeneratedClassSource(bytes, {"Object", "Object", "Object", "dx"});
    size_t lines = 0;
    for (char c : source) lines += c == '\n';
    if (lines >= 5000) return source;
  }
}

void BM_DiagnosticsAfterOneCharacter(benchmark::State& state) {
  const std::string path = std::string(LUMOV_BUILD_DIR) + "/bench-lsp/Large.lumov";
  const std::string uri = lumov::testing::FileUri(path);
  const std::string source = FiveThousandLines();
  TLspClient client;
  json options = json::object();
  if (state.range(0) == 1) options["diagnosticDelay"] = nullptr;  // the server's own
  client.Initialize(json::object(), options);
  client.Open(path, source);
  json first = client.WaitDiagnostics(uri);
  if (!first["diagnostics"].empty()) {
    state.SkipWithError(("the class does not compile: " + first.dump()).c_str());
    return;
  }
  // "total = 0;" on line 5 becomes "total = 1;" and back, one character.
  int version = 1;
  for (auto _ : state) {
    ++version;
    client.Notify("textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", version}}},
                                             {"contentChanges",
                                              {{{"range",
                                                 {{"start", {{"line", 5}, {"character", 10}}},
                                                  {"end", {{"line", 5}, {"character", 11}}}}},
                                                {"text", version % 2 ? "0" : "1"}}}}});
    json published = client.WaitDiagnostics(uri);
    if (published["version"] != version) {
      state.SkipWithError("the diagnostics are not of the last change");
      break;
    }
  }
  state.counters["lines"] = 5000;
  client.Finish();
}
BENCHMARK(BM_DiagnosticsAfterOneCharacter)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
