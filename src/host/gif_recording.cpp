/*
 * Recorded frames pass from the caller to one worker thread through a bounded queue. AddFrame
 * stamps and copies each picture and queues it, while Work holds back the newest frame until its
 * successor gives it a duration, then passes it to Encode. The mutex guards the queue and the
 * closing flag, and one condition variable signals both room and work. Finish must join the worker
 * before it touches the writer or the error text, which until then belong to the worker.
 */
#include "host/gif_recording.h"

#include <chrono>
#include <cmath>

#include "platform/gif/gif_writer.h"

namespace lumov {
namespace {

// A frame without a successor is shown for this long.
constexpr int32_t kLastFrameCs = 10;

}  // namespace

TGifRecording::TGifRecording(std::string hostPath, bool waitWhenFull, long double maxMs)
    : path_(std::move(hostPath)), waitWhenFull_(waitWhenFull), maxMs_(maxMs) {
  // Started in the body, when every member is already initialised, since Work uses members
  // declared after worker_.
  worker_ = std::thread([this] { Work(); });
}

TGifRecording::~TGifRecording() {
  std::string ignored;
  Finish(ignored);
}

bool TGifRecording::AddFrame(TPixelView frame, long double nowMs) {
  if (ended_ || frame.pixels == nullptr || frame.width < 1 || frame.height < 1) return !ended_;
  if (startMs_ < 0) startMs_ = nowMs;
  if (maxMs_ > 0 && nowMs - startMs_ >= maxMs_) {
    ended_ = true;
    return false;
  }
  TQueued queued;
  // Rounding the time since the first frame, not each gap, keeps rounding errors from adding up:
  // frames at 0, 16.7 and 33.3 ms become 0, 2 and 3, so the delays are 2 and 1.
  queued.centis = static_cast<int64_t>(std::llround((nowMs - startMs_) / 10.0L));
  queued.picture.width = frame.width;
  queued.picture.height = frame.height;
  queued.picture.pixels.assign(frame.pixels,
                               frame.pixels + static_cast<size_t>(frame.width) * frame.height);
  std::unique_lock lock(mutex_);
  if (queue_.size() >= kQueueFrames) {
    if (!waitWhenFull_) {
      ++dropped_;
      return true;
    }
    changed_.wait(lock, [this] { return queue_.size() < kQueueFrames; });
  }
  queue_.push_back(std::move(queued));
  changed_.notify_all();
  return true;
}

void TGifRecording::Work() {
  for (;;) {
    TQueued frame;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return closing_ || !queue_.empty(); });
      // Closing alone does not end the loop; frames still queued are taken first.
      if (queue_.empty()) break;
      frame = std::move(queue_.front());
      queue_.pop_front();
      changed_.notify_all();
    }
    if (pending_) {
      int64_t delay = frame.centis - pending_->centis;
      if (delay < 1) {
        // Shown for less than a hundredth: the newer frame takes its place.
        frame.centis = pending_->centis;
      } else {
        Encode(*pending_, static_cast<int32_t>(delay));
      }
    }
    pending_ = std::make_unique<TQueued>(std::move(frame));
  }
  if (pending_) Encode(*pending_, kLastFrameCs);
  pending_.reset();
}

void TGifRecording::Encode(const TQueued& frame, int32_t delayCs) {
  // After a failure the worker keeps emptying the queue without encoding, so a caller waiting for
  // room is still released.
  if (!error_.empty()) return;
  auto start = std::chrono::steady_clock::now();
  if (!writer_) {
    writer_ = CreateGifWriter(path_, frame.picture.width, frame.picture.height, error_);
    if (!writer_) return;
  }
  if (writer_->AddFrame(frame.picture.View(), delayCs, error_)) ++written_;
  encodeNs_ +=
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
          .count();
}

bool TGifRecording::Finish(std::string& error) {
  // A later call, such as the destructor's, only repeats the stored result.
  if (!finished_) {
    finished_ = true;
    ended_ = true;
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
      changed_.notify_all();
    }
    if (worker_.joinable()) worker_.join();
    if (writer_) {
      writer_->Close(error_);
    } else if (error_.empty()) {
      // No frame was shown: an empty recording still leaves a valid file
      // of one black pixel, so that the name given exists.
      TPixelBuffer black;
      black.width = black.height = 1;
      black.pixels.assign(1, 0);
      writer_ = CreateGifWriter(path_, 1, 1, error_);
      if (writer_ && writer_->AddFrame(black.View(), kLastFrameCs, error_)) writer_->Close(error_);
    }
  }
  error = error_;
  return error_.empty();
}

double TGifRecording::EncodeMicrosPerFrame() const {
  return written_ > 0 ? static_cast<double>(encodeNs_) / 1000.0 / static_cast<double>(written_)
                      : 0.0;
}

}  // namespace lumov
