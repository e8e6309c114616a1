// Whole scenes drawn onto an 800 x 600 frame: N pattern sprites of 32 x 32
// (a round bunny with transparent corners, as the bunnymark draws them), 2 000
// turned and scaled sprites, and 100 lines of text. Each iteration is one
// drawn frame (clear, append, sort, draw); "fps" is frames per second.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "graphics/pattern.h"
#include "graphics/sprite.h"
#include "graphics/sprite_list.h"
#include "render/canvas.h"

namespace {

using namespace lumov;

constexpr uint32_t kKey = 0xFF00FF;
constexpr int kFrameW = 800, kFrameH = 600;

// A round 32 x 32 picture: keyed outside the circle and in a few holes.
uint32_t BunnyPixel(int x, int y) {
  const int cx = x - 16, cy = y - 16;
  if (cx * cx + cy * cy > 16 * 16 || (x > 10 && x < 14 && y > 8 && y < 12)) return kKey;
  return 0x808080 + static_cast<uint32_t>(x * 3) * 0x010000 + static_cast<uint32_t>(y * 5);
}

// One picture of 8 framed bunnies, cut as a pattern file would be.
void LoadBunnies() {
  PatternList().Truncate(0);
  auto sheet = std::make_shared<TPatRects>();
  sheet->surface = TSurface::Create(8 * 35 + 2, 36);
  sheet->surface->Fill(0xFFFFFF);
  for (int k = 0; k < 8; ++k) {
    const int x0 = 1 + 35 * k;
    FillRect(*sheet->surface, {x0, 1, x0 + 34, 35}, kKey);
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) sheet->surface->SetPixel(x0 + 1 + x, 2 + y, BunnyPixel(x, y));
    }
  }
  CutPatterns(*sheet->surface, sheet->elems);
#if __has_include("render/keyed_spans.h")
  sheet->MakeSpans();
#endif
  PatternList().Add(sheet);
}

int32_t PosX(int i) {
  return static_cast<int32_t>((static_cast<uint32_t>(i) * 7919u) % (kFrameW - 32)) + 16;
}
int32_t PosY(int i) {
  return static_cast<int32_t>((static_cast<uint32_t>(i) * 104729u) % (kFrameH - 32)) + 16;
}

void Report(benchmark::State& state) {
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PatternSprites(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  LoadBunnies();
  auto frame = TSurface::Create(kFrameW, kFrameH);
  TSpriteList list;
  for (auto _ : state) {
    frame->Fill(0x203040);
    list.Clear();
    for (int i = 0; i < count; ++i) {
      list.Append(std::make_unique<TGrpSprite>(0, PosX(i), PosY(i), 0, i % 8, (i & 16) != 0));
    }
    list.DrawAll(*frame);
    benchmark::ClobberMemory();
  }
  Report(state);
}
BENCHMARK(BM_PatternSprites)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_TurnedScaledSprites(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  LoadBunnies();
  auto frame = TSurface::Create(kFrameW, kFrameH);
  TSpriteList list;
  for (auto _ : state) {
    frame->Fill(0x203040);
    list.Clear();
    for (int i = 0; i < count; ++i) {
      auto s = std::make_unique<TDxGrpSprite>(0, PosX(i), PosY(i), 0, i % 8, (i & 16) != 0);
      s->angle = (i * 7) % 360;
      s->scaleX = s->scaleY = 0.5L + (i % 11) / 10.0L;
      list.Append(std::move(s));
    }
    list.DrawAll(*frame);
    benchmark::ClobberMemory();
  }
  Report(state);
}
BENCHMARK(BM_TurnedScaledSprites)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_TextLines(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  auto frame = TSurface::Create(kFrameW, kFrameH);
  TSpriteList list;
  for (auto _ : state) {
    frame->Fill(0x203040);
    list.Clear();
    for (int i = 0; i < count; ++i) {
      list.Append(std::make_unique<TTxtSprite>(0, (i % 4) * 200, (i / 4) * 24, 0,
                                               "Line " + std::to_string(i) + ": score 12345",
                                               0xFFFFFF, 12));
    }
    list.DrawAll(*frame);
    benchmark::ClobberMemory();
  }
  Report(state);
}
BENCHMARK(BM_TextLines)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
