// Command line of the lumov player.
#pragma once

#include <optional>
#include <string>

namespace lumov {

struct TPlayerOptions {
  std::string home;             // --home DIR; empty: the executable's folder
  bool headless = false;        // --headless: no window, no audio device
  std::optional<long> frames;   // --frames N: stop after N frame periods
  bool virtualClock = false;    // --virtual-clock: one frame period per idle step
  std::string logPath;          // --log FILE|-: console lines as UTF-8
  bool verbose = false;         // -v, --verbose: console lines to standard error
  std::string screenshotPath;   // --screenshot FILE.png: the last frame
  std::string recordAudioPath;  // --record-audio FILE.wav
  std::string inputPath;        // --input FILE: scripted events by frame number
  std::string recordGifPath;    // --record-gif FILE.gif: the frames shown
  double gifSeconds = 0;        // --gif-seconds N: the recording's length; 0: the run
  bool watch = false;           // --watch: reload the page when a class source is saved
  bool design = false;          // --design: open the page for editing
  int scale = 1;                // --scale N: the game shown at N times its size
  int debugPort = 0;            // --debug-port N: wait for a debugger on 127.0.0.1:N
  bool scaleGiven = false;      // --scale stood on the command line
  bool fullScreen = false;      // the word FULLSCREEN
  std::string page;             // the game: a page, a project file or a folder
  bool help = false;
};

// Parses argv (options before or after the game); on a malformed command
// line returns nothing and sets error.
std::optional<TPlayerOptions> ParsePlayerOptions(int argc, char** argv, std::string& error);

extern const char* const kPlayerUsage;

}  // namespace lumov
