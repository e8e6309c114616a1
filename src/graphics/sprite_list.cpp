#include "graphics/sprite_list.h"

#include <algorithm>
#include <cstdlib>

namespace lumov {

void TSpriteList::Append(std::unique_ptr<TfSprite> sprite) {
  if (sprite) sprites_.push_back(std::move(sprite));
}

void TSpriteList::Clear() {
  while (!sprites_.empty()) sprites_.pop_back();
}

void TSpriteList::DrawAll(TSurface& target) {
  // Compared by value, not by the difference of the depths, which overflows
  // for depths far apart and would leave the sort without a consistent order.
  std::sort(sprites_.begin(), sprites_.end(),
            [](const auto& a, const auto& b) { return a->depth > b->depth; });
  // Bands of fewer than 32 rows gain nothing.
  if (threads_ >= 2 && sprites_.size() >= kBandedSprites &&
      target.ClipBottom() - target.ClipTop() >= 32 * threads_ && BandWork() >= minimumWork_) {
    if (!bands_ || bands_->Bands() != threads_) bands_ = std::make_unique<TDrawBands>(threads_);
    bands_->DrawAll(sprites_, target);
    return;
  }
  for (const auto& s : sprites_) s->Draw(target);
}

int64_t TSpriteList::BandWork() const {
  int64_t work = 0;
  for (const auto& s : sprites_) {
    work += s->BandWork();
    if (work >= minimumWork_) break;
  }
  return work;
}

int TSpriteList::DefaultDrawThreads() {
  // LUMOV_DRAW_THREADS=N overrides the choice (1 draws on one thread only).
  if (const char* wanted = std::getenv("LUMOV_DRAW_THREADS")) {
    const int n = std::atoi(wanted);
    if (n >= 1) return std::min(n, 16);
  }
  const unsigned cores = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(cores, 1u, 4u));
}

void TSpriteList::SetDrawThreads(int threads, int64_t minimumWork) {
  threads_ = std::clamp(threads, 1, 16);
  minimumWork_ = minimumWork;
  if (bands_ && bands_->Bands() != threads_) bands_.reset();
}

bool BoundsOverlap(TRect a, TRect b) {
  // Half sizes truncate towards zero, as integer division does.
  const int64_t ahw = (int64_t{a.right} - a.left) / 2, ahh = (int64_t{a.bottom} - a.top) / 2;
  const int64_t bhw = (int64_t{b.right} - b.left) / 2, bhh = (int64_t{b.bottom} - b.top) / 2;
  const int64_t acx = a.left + ahw, acy = a.top + ahh;
  const int64_t bcx = b.left + bhw, bcy = b.top + bhh;
  return std::abs(acx - bcx) < ahw + bhw && std::abs(acy - bcy) < ahh + bhh;
}

std::vector<TSpriteOwner> TSpriteList::HitTest(TRect query, TSurface* measure) const {
  std::vector<TSpriteOwner> owners;
  for (const auto& s : sprites_) {
    if (s->Owner() == 0) continue;
    if (!BoundsOverlap(s->GetBounds(measure), query)) continue;
    if (std::find(owners.begin(), owners.end(), s->Owner()) == owners.end()) {
      owners.push_back(s->Owner());
    }
  }
  return owners;
}

}  // namespace lumov
