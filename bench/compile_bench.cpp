// Compile throughput: a generated class source of about 100 KB, from
// tokenizing to fused code, in bytes of source per second.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "frontend/compile_driver.h"
#include "generated_class_source.h"
#include "host/boot.h"
#include "resources/classes/class_resource.h"
#include "resources/tree/resource.h"
#include "runtime/vm/console_port.h"

namespace {

void BM_CompileClass(benchmark::State& state) {
  lumov::SetConsoleHandler([](std::string_view) {});
  lumov::InstallKernelHooks();
  auto root = lumov::ParseResource(
      "<resourcelist name=\"root\"><resourcelist "
      "name=\"usrglobal\"></resourcelist></resourcelist>");
  lumov::SetRootResource(root.get());
  auto* thing = static_cast<lumov::TRTTI*>(root->Add(std::make_unique<lumov::TRTTI>("Thing")));
  std::string thingSource = "constructor Thing() {}";
  lumov::CompileClass(*thing, thingSource, false);

  const std::string source = GeneratedClassSource(100 * 1024, {"Thing", "Thing", "Thing", "dx"});
  auto* cls = static_cast<lumov::TRTTI*>(root->Add(std::make_unique<lumov::TRTTI>("Generated")));
  for (auto _ : state) {
    cls->Reset();
    if (lumov::CompileClass(*cls, source, false) != 0 || !cls->compiled) {
      state.SkipWithError("compilation failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
  state.counters["methods"] = static_cast<double>(cls->methods.size());
  lumov::SetRootResource(nullptr);
}
BENCHMARK(BM_CompileClass)->Unit(benchmark::kMillisecond);

}  // namespace
