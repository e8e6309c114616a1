// Finding the framed patterns of a picture.
#include <chrono>
#include <cstdlib>
#include <string>

#include "graphics/pattern.h"
#include "runtime/vm/console_port.h"
#include "runtime/vm/kernel_host.h"

namespace lumov {

namespace {

// Two colours differ when the sum of their channel distances exceeds 32.
bool Differs(uint32_t a, uint32_t b) {
  const int dr = std::abs(static_cast<int>((a >> 16) & 0xFF) - static_cast<int>((b >> 16) & 0xFF));
  const int dg = std::abs(static_cast<int>((a >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF));
  const int db = std::abs(static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF));
  return dr + dg + db > 32;
}

class TCutter {
 public:
  TCutter(const TSurface& picture, std::vector<TPatElem>& elems)
      : p_(picture),
        elems_(elems),
        w_(picture.Width()),
        h_(picture.Height()),
        bg_(picture.GetPixel(0, 0)) {}

  void Run() {
    using TClock = std::chrono::steady_clock;
    auto lastTick = TClock::now();
    bool ok = true;
    for (int32_t y = 0; y < h_ && ok; ++y) {
      // Long cuts keep the music going.
      const auto now = TClock::now();
      if (now - lastTick > std::chrono::milliseconds(100)) {
        KernelHost().TickSequencer();
        lastTick = now;
      }
      const uint32_t* row = p_.Row(y);
      for (int32_t x = 0; x < w_;) {
        if (!Differs(row[x], bg_)) {
          ++x;
          continue;
        }
        if (const TPatElem* e = Around(x, y)) {
          // Continue right of the element. A pixel standing in the widened
          // column itself moves on by one, or the scan would stand still.
          x = e->right + 1 > x ? e->right + 1 : x + 1;
          continue;
        }
        if (!CutAt(x, y)) {
          ConsolePrint("fail to q");
          elems_.clear();
          elems_.push_back({1, 1, w_, h_, p_.GetPixel(0, 0)});
          ok = false;
          break;
        }
        ++x;
      }
    }
  }

 private:
  bool At(int32_t x, int32_t y) const { return Differs(p_.Row(y)[x], bg_); }

  // The first element found whose rectangle, widened by one pixel on every
  // side, contains (x, y).
  const TPatElem* Around(int32_t x, int32_t y) const {
    for (const TPatElem& e : elems_) {
      if (e.left - 1 <= x && x <= e.right + 1 && e.top - 1 <= y && y <= e.bottom + 1) return &e;
    }
    return nullptr;
  }

  // (x0, y0) is a frame's top-left corner: follow the top edge to the right
  // column, then the right column down to the bottom row.
  bool CutAt(int32_t x0, int32_t y0) {
    int32_t r = x0;
    while (At(r, y0) && r < w_ - 1) ++r;
    if (r >= w_ - 1) return false;
    --r;
    int32_t b = y0;
    while (At(r, b) && b < h_ - 1) {
      if (At(r + 1, b)) return false;
      ++b;
    }
    --b;
    const int32_t iw = r - x0 - 1;
    const int32_t ih = b - y0 - 1;
    if (iw < 1 || ih < 1) {
      ConsolePrint("(" + std::to_string(x0) + "," + std::to_string(y0) + ")-(" +
                   std::to_string(iw) + "," + std::to_string(ih) + ")");
      return false;
    }
    elems_.push_back({x0 + 1, y0 + 1, r, b, p_.Row(y0)[x0]});
    return true;
  }

  const TSurface& p_;
  std::vector<TPatElem>& elems_;
  const int32_t w_;
  const int32_t h_;
  const uint32_t bg_;
};

}  // namespace

void CutPatterns(const TSurface& picture, std::vector<TPatElem>& elems) {
  TCutter(picture, elems).Run();
}

}  // namespace lumov
