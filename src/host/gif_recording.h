// Recording the frames the game shows as an animated GIF. The game thread
// hands each shown frame, with its time on the frame clock, to a worker
// thread that chooses its palette and encodes it; the queue between them is
// bounded. When it is full a real-time run drops the frame (and counts it)
// rather than wait, so recording never holds the game below its frame rate;
// a run on the virtual clock has no real time to keep and waits instead, so
// its file is the same from run to run.
//
// Delays come from the frame clock: a frame is shown until the next one's
// time, rounded to the GIF's hundredths of a second; a frame that would be
// shown for less than one hundredth is replaced by the next.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/core/pixel_buffer.h"

namespace lumov {

class TGifWriter;

class TGifRecording {
 public:
  static constexpr size_t kQueueFrames = 16;

  // Starts a recording into hostPath; waitWhenFull: see above. maxMs > 0
  // ends it after that much frame-clock time.
  TGifRecording(std::string hostPath, bool waitWhenFull, long double maxMs);
  ~TGifRecording();
  TGifRecording(const TGifRecording&) = delete;
  TGifRecording& operator=(const TGifRecording&) = delete;

  // A frame shown at frame-clock time nowMs. Answers false once the
  // recording has reached its length (the frame is not taken).
  bool AddFrame(TPixelView frame, long double nowMs);
  // Encodes what is queued, writes the last frame and closes the file;
  // false with the reason when writing failed at some point.
  bool Finish(std::string& error);

  const std::string& Path() const { return path_; }
  int64_t DroppedFrames() const { return dropped_; }
  int64_t WrittenFrames() const { return written_; }
  // Time the worker spent per encoded frame, in microseconds (average).
  double EncodeMicrosPerFrame() const;

 private:
  struct TQueued {
    TPixelBuffer picture;
    int64_t centis = 0;  // frame-clock time in hundredths of a second
  };
  void Work();
  void Encode(const TQueued& frame, int32_t delayCs);

  std::string path_;
  bool waitWhenFull_;
  long double maxMs_;
  long double startMs_ = -1;
  bool ended_ = false;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<TQueued> queue_;
  bool closing_ = false;
  std::thread worker_;

  // Worker side.
  std::unique_ptr<TGifWriter> writer_;
  std::unique_ptr<TQueued> pending_;  // waits for the next frame's time
  std::string error_;
  int64_t written_ = 0;
  int64_t dropped_ = 0;
  int64_t encodeNs_ = 0;
  int64_t lastCentis_ = 0;
  bool finished_ = false;
};

}  // namespace lumov
