// Presenting one frame: DrawAll of the main window (clear to the background
// colour, sort and draw the draw list, copy to the window's picture) on the
// headless display, with a draw list of rectangles and text-free sprites as a
// busy game screen has them.
#include <benchmark/benchmark.h>

#include <memory>

#include "graphics/sprite.h"
#include "host/host_globals.h"
#include "host/main_window.h"
#include "platform/display/display.h"
#include "resources/tree/resource.h"

namespace {

using namespace lumov;

struct TScene {
  std::unique_ptr<TResource> root;
  std::unique_ptr<TDisplay> display;
  std::unique_ptr<TMainWindow> window;

  explicit TScene(int sprites) {
    root = ParseResource(
        "<resourcelist name=\"root\"><resourcelist name=\"usrglobal\"></resourcelist>"
        "</resourcelist>");
    SetRootResource(root.get());
    HostState().booted = true;
    HostState().stopped = false;
    SetGlobalInt("$bgcolor", 0x402010);
    display = CreateHeadlessDisplay({});
    window = std::make_unique<TMainWindow>(*display, nullptr);
    window->CreateFrameSurface();
    Fill(sprites);
  }
  ~TScene() {
    window.reset();
    SetRootResource(nullptr);
  }
  // 32 x 32 rectangles spread over the 800 x 600 screen at mixed depths.
  void Fill(int sprites) {
    for (int i = 0; i < sprites; ++i) {
      int32_t x = (i * 37) % 768, y = (i * 53) % 568;
      window->DrawList().Append(std::make_unique<TRectSprite>(
          0, x, y, x + 32, y + 32, 0x010203u * static_cast<uint32_t>(i % 80), i % 16));
    }
  }
};

void BM_DrawAll(benchmark::State& state) {
  TScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    scene.window->DrawAll();
    benchmark::DoNotOptimize(scene.display->Picture().pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DrawAll)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A drawing frame as the frame loop runs it: the list cleared, refilled by
// the scripts (here directly) and presented.
void BM_DrawingFrame(benchmark::State& state) {
  const int sprites = static_cast<int>(state.range(0));
  TScene scene(0);
  for (auto _ : state) {
    scene.window->DrawList().Clear();
    scene.Fill(sprites);
    scene.window->DrawAll();
  }
  state.SetItemsProcessed(state.iterations() * sprites);
}
BENCHMARK(BM_DrawingFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
