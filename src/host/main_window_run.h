// The player's life: the window (or the headless display), the sequencer,
// the first paint with boot and the start of the game, then the event loop
// with the frame loop as its idle step, until the window closes, a script
// calls System.exit, or the frame count asked for has run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lumov {

class TPlayerGame;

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
  std::string recordGifPath;    // --record-gif; empty: no recording
  double gifSeconds = 0;        // its length in game time; 0: the whole run
  bool watch = false;           // hot reload of the page's class sources
  bool design = false;          // the page is opened for design (the page editor)
  int scale = 1;                // the window shows the game at this many times its size
  bool scaleGiven = false;      // --scale was given: it wins over a saved window state
  std::string captureFolder;    // where F6 and F8 write their files
  TPlayerGame* game = nullptr;  // the game played; nullptr: the project's pages
};

// The exit status: 0 after a normal end, 1 when the run could not start
// (no window, a bad input script, boot failed), when its game (its project or
// start page) could not be loaded or compiled, or when its outputs failed. A
// headless run whose game did not start ends at once; a window shows why and
// stays open until it is closed.
int RunPlayer(const TPlayerRun& run);

}  // namespace lumov
