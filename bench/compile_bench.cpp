// Compile throughput: a generated class source of about 100 KB, from
// tokenizing to fused code, in bytes of source per second.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "frontend/compile_driver.h"
#include "host/boot.h"
#include "resources/class_resource.h"
#include "resources/resource.h"
#include "runtime/console_port.h"

namespace {

std::string GeneratedClassSource(size_t targetBytes) {
  std::string s = "extends Thing;\n// A generated character class.\n";
  for (int m = 0; s.size() < targetBytes; ++m) {
    const std::string n = std::to_string(m);
    s += "/* Method " + n + ": moves, draws and counts. */\n";
    s += "function step" + n + "(dx, dy, count) {\n";
    s += "  var i, total, name;\n";
    s += "  total = 0;\n";
    s += "  for (i = 0; i < count; i++) {\n";
    s += "    x += dx * speed" + n + " - dy / 2;\n";
    s += "    if (x > $screenWidth || x < 0) { dx = -dx; total = total + 1; }\n";
    s += "    else total = total + scr.sprite.clip(x, y + dy, dx);\n";
    s += "  }\n";
    s += "  while (total > 100) { total = total - 100; if (total == 7) break; }\n";
    s += "  name = \"step\" + " + n + " + \".done\";  // label\n";
    s += "  for (e in children" + n + ") e.notify(name, total, new Thing());\n";
    s += "  p = a.b(c.d(e.f(1, 2), 3.5), \"text\") is Thing;\n";
    s += "  return total;\n";
    s += "}\n";
    s += "native _n_native" + n + ";\n";
    s += "count" + n + " = step" + n + "(1, 2, 3);\n";
  }
  return s;
}

void BM_CompileClass(benchmark::State& state) {
  lumov::SetConsoleHandler([](std::string_view) {});
  lumov::InstallKernelHooks();
  auto root = lumov::ParseResource(
      "<resourcelist name=\"root\"><resourcelist name=\"usrglobal\"></resourcelist></resourcelist>");
  lumov::SetRootResource(root.get());
  auto* thing = static_cast<lumov::TRTTI*>(root->Add(std::make_unique<lumov::TRTTI>("Thing")));
  std::string thingSource = "constructor Thing() {}";
  lumov::CompileClass(*thing, thingSource, false);

  const std::string source = GeneratedClassSource(100 * 1024);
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
