/*
 * Spreads sprite drawing over long-lived worker threads and the calling thread. DrawAll gathers
 * sprites for as long as Prepare succeeds, has Run draw that stretch in every band, then draws the
 * sprite that stopped it whole before gathering again. Run publishes a job under mutex_ by raising
 * generation_; each Work loop takes it up once, and the last to finish wakes Run.
 */
#include "graphics/draw_bands.h"

namespace lumov {

TDrawBands::TDrawBands(int bands) : bands_(bands < 2 ? 2 : bands) {
  for (int band = 1; band < bands_; ++band) workers_.emplace_back([this, band] { Work(band); });
}

TDrawBands::~TDrawBands() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  start_.notify_all();
  for (std::thread& t : workers_) t.join();
}

void TDrawBands::Work(int band) {
  uint64_t seen = 0;
  for (;;) {
    const std::function<void(int)>* job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // Comparing generations instead of relying on the signal alone lets a worker that was not
      // yet waiting when Run notified still find the job.
      start_.wait(lock, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      seen = generation_;
      job = job_;
    }
    (*job)(band);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (--pending_ == 0) done_.notify_one();
    }
  }
}

void TDrawBands::Run(const std::function<void(int)>& job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the address is kept, so the job must stay alive until the wait below has ended.
    job_ = &job;
    pending_ = bands_ - 1;
    ++generation_;
  }
  start_.notify_all();
  job(0);
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [&] { return pending_ == 0; });
}

void TDrawBands::DrawAll(const std::vector<std::unique_ptr<TfSprite>>& sprites, TSurface& target) {
  std::vector<std::unique_ptr<TSurface>> views;
  const int64_t top = target.ClipTop(), rows = target.ClipBottom() - top;
  for (int b = 0; b < bands_; ++b) {
    // Neighbouring bands compute their common edge by the same formula, so no row is lost or drawn
    // twice: 100 rows from 0 in 3 bands split at 33 and 66.
    views.push_back(TSurface::Band(target, static_cast<int32_t>(top + rows * b / bands_),
                                   static_cast<int32_t>(top + rows * (b + 1) / bands_)));
  }
  const size_t n = sprites.size();
  // Each band's sprites, in draw order: those whose rows reach into it.
  std::vector<std::vector<const TfSprite*>> lists(static_cast<size_t>(bands_));
  size_t i = 0;
  while (i < n) {
    // Sprites are prepared in draw order on this thread, so that what they
    // change besides pixels changes as on one thread.
    for (auto& list : lists) list.clear();
    size_t j = i;
    for (; j < n && sprites[j]->Prepare(); ++j) {
      const TfSprite::TRows rows = sprites[j]->BandRows();
      for (size_t b = 0; b < lists.size(); ++b) {
        if (rows.top < views[b]->ClipBottom() && rows.bottom > views[b]->ClipTop()) {
          lists[b].push_back(sprites[j].get());
        }
      }
    }
    if (j > i) {
      Run([&](int band) {
        TSurface& view = *views[static_cast<size_t>(band)];
        for (const TfSprite* s : lists[static_cast<size_t>(band)]) s->DrawBand(view);
      });
    }
    if (j < n) sprites[j++]->Draw(target);
    i = j;
  }
}

}  // namespace lumov
