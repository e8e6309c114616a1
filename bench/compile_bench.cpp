// Compile throughput: generated class sources of ordinary methods, from
// tokenizing to fused code, in bytes of source per second; and the nesting
// curve, the time to compile one statement with calls nested d deep.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "frontend/compile_driver.h"
#include "generated_class_source.h"
#include "host/boot.h"
#include "nested_sources.h"
#include "resources/classes/class_resource.h"
#include "resources/tree/resource.h"
#include "runtime/vm/console_port.h"
#include "runtime/vm/kernel_host.h"

namespace {

// A root with usrglobal and a compiled class Thing for the generated sources
// to extend and make.
lumov::TResource* BenchRoot() {
  static std::unique_ptr<lumov::TResource> root = [] {
    static lumov::TSilentHost silent;
    lumov::SetKernelHost(&silent);
    lumov::InstallKernelHooks();
    auto made = lumov::ParseResource(
        "<resourcelist name=\"root\"><resourcelist "
        "name=\"usrglobal\"></resourcelist></resourcelist>");
    lumov::SetRootResource(made.get());
    auto* thing = static_cast<lumov::TRTTI*>(made->Add(std::make_unique<lumov::TRTTI>("Thing")));
    static const std::string thingSource = "constructor Thing() {}";
    lumov::CompileClass(*thing, thingSource, false);
    return made;
  }();
  return root.get();
}

void CompileRepeatedly(benchmark::State& state, const std::string& name,
                       const std::string& source) {
  lumov::TResource* root = BenchRoot();
  auto* cls = static_cast<lumov::TRTTI*>(root->Add(std::make_unique<lumov::TRTTI>(name)));
  for (auto _ : state) {
    cls->Reset();
    if (lumov::CompileClass(*cls, source, false) != 0 || !cls->compiled) {
      state.SkipWithError("compilation failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
  state.counters["methods"] = static_cast<double>(cls->methods.size());
}

void BM_CompileClass(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(state.range(0)) * 1024;
  const std::string source = GeneratedClassSource(bytes, {"Thing", "Thing", "Thing", "dx"});
  CompileRepeatedly(state, "Generated" + std::to_string(state.range(0)), source);
}
// 100 KB, 1 MB and 8 MB classes.
BENCHMARK(BM_CompileClass)->Arg(100)->Arg(1024)->Arg(8192)->Unit(benchmark::kMillisecond);

void BM_CompileNestedCalls(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  const std::string source = "function f(v) { return v; }\n" + NestedCallStatement(depth);
  CompileRepeatedly(state, "Nested" + std::to_string(depth), source);
  state.counters["depth"] = depth;
}
BENCHMARK(BM_CompileNestedCalls)->DenseRange(0, 20, 4)->Arg(50)->Arg(100)->Arg(200);

}  // namespace
