// The player's life: the window (or the headless display), the sequencer,
// the first paint with boot and the start of the game, then the event loop
// with the frame loop as its idle step, until the window closes, a script
// calls System.exit, or the frame count asked for has run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lumov {

struct TPlayerRun {
  std::string home;  // absolute host path of the home folder
  bool headless = false;
  bool virtualClock = false;
  bool fullScreen = false;
  std::optional<int64_t> frames;  // stop after this many frame periods
  std::string page;               // host path of the page given, or empty
  std::string project;            // host path of the project file given, or empty
  std::string screenshotPath;     // host paths; empty: not wanted
  std::string recordAudioPath;
  std::string inputPath;
};

// The exit status: 0 after a normal end, 1 when the run could not start
// (no window, a bad input script, boot failed), when its game (its project or
// start page) could not be loaded or compiled, or when its outputs failed. A
// headless run whose game did not start ends at once; a window shows why and
// stays open until it is closed.
int RunPlayer(const TPlayerRun& run);

}  // namespace lumov
