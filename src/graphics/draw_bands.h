// Drawing a busy frame on several cores: the target is cut into horizontal
// bands, one per thread, and every thread draws the same sprites in the same
// order, each into its own rows only. A pixel is therefore drawn by exactly
// the same sequence of sprites as on one thread: the picture is identical.
// Sprites that cannot be drawn that way (text, lines, polygons) are drawn on
// the calling thread between the banded stretches.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "graphics/sprite.h"

namespace lumov {

class TDrawBands {
 public:
  // bands >= 2: bands - 1 threads are started, the caller draws band 0.
  explicit TDrawBands(int bands);
  ~TDrawBands();
  TDrawBands(const TDrawBands&) = delete;
  TDrawBands& operator=(const TDrawBands&) = delete;

  int Bands() const { return bands_; }
  // Draws the sprites in order onto target, as Draw on each in turn would.
  void DrawAll(const std::vector<std::unique_ptr<TfSprite>>& sprites, TSurface& target);

 private:
  // Runs job(band) for every band and returns when all are done.
  void Run(const std::function<void(int)>& job);
  void Work(int band);

  const int bands_;
  std::mutex mutex_;
  std::condition_variable start_;
  std::condition_variable done_;
  const std::function<void(int)>* job_ = nullptr;
  uint64_t generation_ = 0;
  int pending_ = 0;
  bool stop_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace lumov
