// What the player captures of the frames it shows: a GIF recording (from the
// command line, or started and stopped with F8 in the window) and PNG
// screenshots (F6). File names go to the log with their folder and to the
// status bar without it; hotkey captures are named after the time and
// written to the folder the player was started in.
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
  // What a capture says: a line for the log (the file's whole path), the
  // same for the status bar with the file's name only, and whether it is a
  // failure (which goes to standard error too).
  using TNotice =
      std::function<void(const std::string& logLine, const std::string& barLine, bool failed)>;
  TCapture(std::string folder, bool virtualClock, TNotice notice);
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
  // lead + path + rest: the path whole for the log, its last part for the bar.
  // The log gets lead, path and rest; the status bar the file's name and
  // barRest (rest when not given), which must fit its panel.
  void Notice(const std::string& lead, const std::string& path, const std::string& rest,
              bool failed, const std::string* barRest = nullptr);

  std::string folder_;
  bool virtualClock_;
  TNotice notice_;
  std::unique_ptr<TGifRecording> gif_;
  double lastEncodeMicros_ = 0;
};

}  // namespace lumov
