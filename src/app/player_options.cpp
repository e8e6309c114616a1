#include "app/player_options.h"

#include <cstdlib>
#include <cstring>

namespace lumov {

const char* const kPlayerUsage =
    "Usage: lumov [OPTIONS] [FULLSCREEN | PAGE.cmml]\n"
    "Runs a Lumov game: the page given, or Usr/default.lumovprj below the home folder.\n"
    "\n"
    "  --home DIR            home folder (default: the folder of this program)\n"
    "  --headless            no window and no audio device\n"
    "  --frames N            stop after N frame periods\n"
    "  --virtual-clock       every idle step advances exactly one frame period\n"
    "  --log FILE|-          write console lines (UTF-8) to FILE or standard output\n"
    "  --screenshot FILE.png save the last frame\n"
    "  --record-audio FILE.wav  save what the audio output played\n"
    "  --input FILE          scripted key and mouse events by frame number (below)\n"
    "  --help                show this text\n";

std::optional<TPlayerOptions> ParsePlayerOptions(int argc, char** argv, std::string& error) {
  TPlayerOptions options;
  int i = 1;
  auto takeValue = [&](const char* flag, std::string& into) {
    if (i + 1 >= argc) {
      error = std::string("option ") + flag + " needs a value";
      return false;
    }
    into = argv[++i];
    return true;
  };
  for (; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--") == 0) {
      ++i;
      break;
    }
    if (std::strncmp(arg, "--", 2) != 0) break;
    std::string value;
    if (std::strcmp(arg, "--help") == 0) {
      options.help = true;
    } else if (std::strcmp(arg, "--headless") == 0) {
      options.headless = true;
    } else if (std::strcmp(arg, "--virtual-clock") == 0) {
      options.virtualClock = true;
    } else if (std::strcmp(arg, "--home") == 0) {
      if (!takeValue(arg, options.home)) return std::nullopt;
    } else if (std::strcmp(arg, "--log") == 0) {
      if (!takeValue(arg, options.logPath)) return std::nullopt;
    } else if (std::strcmp(arg, "--screenshot") == 0) {
      if (!takeValue(arg, options.screenshotPath)) return std::nullopt;
    } else if (std::strcmp(arg, "--record-audio") == 0) {
      if (!takeValue(arg, options.recordAudioPath)) return std::nullopt;
    } else if (std::strcmp(arg, "--input") == 0) {
      if (!takeValue(arg, options.inputPath)) return std::nullopt;
    } else if (std::strcmp(arg, "--frames") == 0) {
      if (!takeValue(arg, value)) return std::nullopt;
      char* end = nullptr;
      long n = std::strtol(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || n < 0) {
        error = "--frames needs a non-negative number, not '" + value + "'";
        return std::nullopt;
      }
      options.frames = n;
    } else {
      error = std::string("unknown option ") + arg;
      return std::nullopt;
    }
  }
  if (i < argc) {
    // FULLSCREEN as first parameter selects full screen; otherwise it is the page.
    if (std::strcmp(argv[i], "FULLSCREEN") == 0) {
      options.fullScreen = true;
    } else {
      options.page = argv[i];
    }
  }
  return options;
}

}  // namespace lumov
