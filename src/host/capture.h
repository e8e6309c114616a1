// What the player captures of the frames it shows: a GIF recording (from the
// command line, or started and stopped with F8 in the window) and PNG
// screenshots (F6). File names go to the log; hotkey captures are named
// after the time and written to the folder the player was started in.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/pixel_buffer.h"

namespace lumov {

class TGifRecording;

class TCapture {
 public:
  // notice: where the file names and counts go (log and status bar); its
  // flag marks a failure, which goes to standard error too.
  TCapture(std::string folder, bool virtualClock,
           std::function<void(const std::string&, bool)> notice);
  ~TCapture();

  // Starts a recording into hostPath (maxSeconds <= 0: until stopped).
  bool StartGif(const std::string& hostPath, double maxSeconds);
  // Ends the recording, if one runs; false when its file could not be written.
  bool StopGif();
  bool Recording() const { return gif_ != nullptr; }
  // F8: starts a recording under a fresh name, or ends the one running.
  void ToggleGif();
  // F6: the picture as a PNG under a fresh name; answers the file name.
  std::string Screenshot(TPixelView picture);

  // Every frame shown, at its frame-clock time in milliseconds.
  void FrameShown(TPixelView picture, long double nowMs);

  // Per-frame encoding cost of the last recording that ended (microseconds).
  double LastEncodeMicros() const { return lastEncodeMicros_; }

 private:
  std::string FreshName(const std::string& extension) const;

  std::string folder_;
  bool virtualClock_;
  std::function<void(const std::string&, bool)> notice_;
  std::unique_ptr<TGifRecording> gif_;
  double lastEncodeMicros_ = 0;
};

}  // namespace lumov
