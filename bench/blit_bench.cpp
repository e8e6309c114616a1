// Blit throughput: our colour-keyed blit against SDL2's SDL_BlitSurface with
// a colour key on the same sprites, and how many 32 x 32 pattern sprites the
// draw list draws into an 800 x 600 frame within one frame at 60 frames a
// second on one core.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>

#include "graphics/pattern.h"
#include "graphics/sprite.h"
#include "graphics/sprite_list.h"
#include "render/blit.h"
#include "render/canvas.h"

namespace {

using namespace lumov;

constexpr uint32_t kKey = 0xFF00FF;
constexpr int kFrameW = 800, kFrameH = 600;

// A sprite picture with a transparent border and holes: about a third of
// its pixels are the key, as in a typical character.
uint32_t SpritePixel(int x, int y, int n) {
  const int cx = x - n / 2, cy = y - n / 2;
  if (cx * cx + cy * cy > (n * n) / 4 || ((x ^ y) & 7) == 0) return kKey;
  return 0x102030u * static_cast<uint32_t>((x + y) % 7 + 1);
}

std::unique_ptr<TSurface> OurSprite(int n) {
  auto s = TSurface::Create(n, n);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) s->SetPixel(x, y, SpritePixel(x, y, n));
  }
  s->SetColorKey(kKey);
  return s;
}

struct TSdlSurfaces {
  SDL_Surface* src = nullptr;
  SDL_Surface* dst = nullptr;
  TSdlSurfaces(int n, bool rle) {
    src = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGB888);
    dst = SDL_CreateRGBSurfaceWithFormat(0, kFrameW, kFrameH, 32, SDL_PIXELFORMAT_RGB888);
    for (int y = 0; y < n; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(src->pixels) + y * src->pitch);
      for (int x = 0; x < n; ++x) row[x] = SpritePixel(x, y, n);
    }
    SDL_SetColorKey(src, SDL_TRUE, kKey);
    if (rle) SDL_SetSurfaceRLE(src, 1);
  }
  ~TSdlSurfaces() {
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
  }
};

// Positions spread over the frame, fully inside it.
int PosX(int i, int n) {
  return (i * 97) % (kFrameW - n);
}
int PosY(int i, int n) {
  return (i * 61) % (kFrameH - n);
}

void BM_KeyedBlit_Ours(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto src = OurSprite(n);
  auto dst = TSurface::Create(kFrameW, kFrameH);
  int i = 0;
  for (auto _ : state) {
    Blit(*dst, PosX(i, n), PosY(i, n), *src, src->Bounds(), kBlitKeyed);
    ++i;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n * n);
  state.SetLabel("pixels/s");
}
BENCHMARK(BM_KeyedBlit_Ours)->Arg(32)->Arg(256);

void SdlBlit(benchmark::State& state, bool rle) {
  const int n = static_cast<int>(state.range(0));
  TSdlSurfaces s(n, rle);
  int i = 0;
  for (auto _ : state) {
    SDL_Rect at{PosX(i, n), PosY(i, n), n, n};
    SDL_BlitSurface(s.src, nullptr, s.dst, &at);
    ++i;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n * n);
  state.SetLabel("pixels/s");
}
void BM_KeyedBlit_Sdl(benchmark::State& state) {
  SdlBlit(state, false);
}
void BM_KeyedBlit_SdlRle(benchmark::State& state) {
  SdlBlit(state, true);
}
BENCHMARK(BM_KeyedBlit_Sdl)->Arg(32)->Arg(256);
BENCHMARK(BM_KeyedBlit_SdlRle)->Arg(32)->Arg(256);

// Both blits timed in turn in one loop; the counter "sdl_over_ours" is how
// many times longer SDL_BlitSurface takes than our blit on the same sprite.
void BM_KeyedBlit_Ratio(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto src = OurSprite(n);
  auto dst = TSurface::Create(kFrameW, kFrameH);
  TSdlSurfaces s(n, false);
  using TClock = std::chrono::steady_clock;
  TClock::duration ours{}, sdl{};
  const int batch = n <= 32 ? 256 : 8;
  int i = 0;
  for (auto _ : state) {
    auto t0 = TClock::now();
    for (int k = 0; k < batch; ++k, ++i) {
      Blit(*dst, PosX(i, n), PosY(i, n), *src, src->Bounds(), kBlitKeyed);
    }
    benchmark::ClobberMemory();
    auto t1 = TClock::now();
    for (int k = 0; k < batch; ++k, ++i) {
      SDL_Rect at{PosX(i, n), PosY(i, n), n, n};
      SDL_BlitSurface(s.src, nullptr, s.dst, &at);
    }
    benchmark::ClobberMemory();
    auto t2 = TClock::now();
    ours += t1 - t0;
    sdl += t2 - t1;
  }
  const double oursSec = std::chrono::duration<double>(ours).count();
  const double sdlSec = std::chrono::duration<double>(sdl).count();
  const double pixels = static_cast<double>(state.iterations()) * batch * n * n;
  state.counters["ours_Mpix_s"] = pixels / oursSec / 1e6;
  state.counters["sdl_Mpix_s"] = pixels / sdlSec / 1e6;
  state.counters["sdl_over_ours"] = sdlSec / oursSec;
}
BENCHMARK(BM_KeyedBlit_Ratio)->Arg(32)->Arg(256);

// One drawn frame: fill the background, clear the draw list, append the
// sprites, sort and draw them. "sprites_per_60fps_frame" is how many sprites
// of this kind fit in 1/60 s at the measured rate.
void BM_DrawList_32px(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  PatternList().Truncate(0);
  auto sheet = std::make_shared<TPatRects>();
  sheet->surface = TSurface::Create(8 * 35 + 2, 36);
  sheet->surface->Fill(0xFFFFFF);
  for (int k = 0; k < 8; ++k) {
    const int x0 = 1 + 35 * k;
    FillRect(*sheet->surface, {x0, 1, x0 + 34, 35}, kKey);
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x)
        sheet->surface->SetPixel(x0 + 1 + x, 2 + y, SpritePixel(x, y, 32));
    }
  }
  CutPatterns(*sheet->surface, sheet->elems);
  PatternList().Add(sheet);
  auto frame = TSurface::Create(kFrameW, kFrameH);
  TSpriteList list;
  for (auto _ : state) {
    frame->Fill(0x000000);
    list.Clear();
    for (int i = 0; i < count; ++i) {
      list.Append(std::make_unique<TGrpSprite>(0, 16 + PosX(i, 32), 16 + PosY(i, 32), i % 13, i % 8,
                                               (i & 16) != 0));
    }
    list.DrawAll(*frame);
    benchmark::ClobberMemory();
  }
  state.counters["sprites_per_60fps_frame"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * count / 60.0, benchmark::Counter::kIsRate);
  PatternList().Truncate(0);
}
BENCHMARK(BM_DrawList_32px)->Arg(1000)->Arg(10000);

}  // namespace
