// The draw list: the sprites of one drawn frame. It owns them; they live
// until the next drawing run clears the list.
#pragma once

#include <memory>
#include <vector>

#include "graphics/draw_bands.h"
#include "graphics/sprite.h"

namespace lumov {

class TSpriteList {
 public:
  TSpriteList() = default;
  ~TSpriteList() { Clear(); }
  TSpriteList(const TSpriteList&) = delete;
  TSpriteList& operator=(const TSpriteList&) = delete;

  void Append(std::unique_ptr<TfSprite> sprite);
  // Frees every sprite, from the last to the first.
  void Clear();
  // Sorts by depth, larger depths first (farther back; equal depths in no
  // particular order), then draws every sprite in that order. The list keeps
  // the sorted order.
  void DrawAll(TSurface& target);
  // The owners of the sprites whose bounds overlap the query rectangle, each
  // once, in list order. Text is measured on measure (may be null).
  std::vector<TSpriteOwner> HitTest(TRect query, TSurface* measure) const;

  size_t Size() const { return sprites_.size(); }
  const TfSprite& At(size_t index) const { return *sprites_[index]; }

  // How many threads DrawAll may draw a busy frame with (1: only the
  // calling one). The default is the processors there are, at most 4.
  // minimumWork: the BandWork a frame needs for bands (0: any frame of
  // kBandedSprites or more).
  void SetDrawThreads(int threads, int64_t minimumWork = kBandedWork);
  int DrawThreads() const { return threads_; }
  // A frame is drawn in bands from this many sprites on, when they sample
  // and blend this many pixels one by one (plain copies gain nothing).
  static constexpr size_t kBandedSprites = 256;
  static constexpr int64_t kBandedWork = 500'000;

 private:
  std::vector<std::unique_ptr<TfSprite>> sprites_;
  int threads_ = DefaultDrawThreads();
  int64_t minimumWork_ = kBandedWork;
  std::unique_ptr<TDrawBands> bands_;

  static int DefaultDrawThreads();
  // The sprites' BandWork, added up to minimumWork_ at most.
  int64_t BandWork() const;
};

// Whether two rectangles overlap by the draw list's rule: their centres lie
// closer, on each axis, than the sum of their half sizes.
bool BoundsOverlap(TRect a, TRect b);

}  // namespace lumov
