// Colour-keyed pictures as runs of drawn pixels: a rectangle of a surface
// encoded once, row by row, as the stretches of pixels that differ from its
// colour key. Drawing it copies those stretches and skips the transparent
// ones without looking at them: the same pixels as a keyed blit of the
// rectangle, for a picture that does not change after it was encoded.
#pragma once

#include <cstdint>
#include <vector>

#include "render/surface.h"

namespace lumov {

class TKeyedSpans {
 public:
  struct TRun {
    int32_t start;   // column in the rectangle
    int32_t length;  // at least 1
  };

  TKeyedSpans() = default;
  // The runs of rect of src whose pixels are not key. Parts of rect outside
  // the surface hold no runs (a blit draws nothing there either).
  static TKeyedSpans Encode(const TSurface& src, TRect rect, uint32_t key);

  // What the spans were made from: a draw checks it still matches.
  TRect Rect() const { return rect_; }
  uint32_t Key() const { return key_; }
  const TRun* RowBegin(int32_t row) const { return runs_.data() + rowStart_[row]; }
  const TRun* RowEnd(int32_t row) const { return runs_.data() + rowStart_[row + 1]; }
  size_t RunCount() const { return runs_.size(); }

 private:
  TRect rect_;
  uint32_t key_ = 0;
  std::vector<uint32_t> rowStart_;  // height + 1 indexes into runs_
  std::vector<TRun> runs_;
};

// Blit(dst, dx, dy, src, spans.Rect(), kBlitKeyed [| kBlitMirror]) with the
// key the spans were made with, drawn from the runs. src must be the surface
// they were encoded from, unchanged since, and must not be dst.
void BlitKeyedSpans(TSurface& dst, int32_t dx, int32_t dy, const TSurface& src,
                    const TKeyedSpans& spans, bool mirror);

}  // namespace lumov
