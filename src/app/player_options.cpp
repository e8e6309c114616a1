#include "app/player_options.h"

#include <cstdlib>
#include <cstring>

namespace lumov {

const char* const kPlayerUsage =
    "Usage: lumov [OPTIONS] [FULLSCREEN] [GAME]\n"
    "Runs a Lumov game: GAME is a page (.cmml), a project file (.lumovprj) or a\n"
    "folder holding default.lumovprj or a single page; without it, the game in\n"
    "Usr/default.lumovprj below the home folder. Options may stand anywhere.\n"
    "\n"
    "  --home DIR            home folder (default: the folder of this program)\n"
    "  --headless            no window and no audio device\n"
    "  --frames N            stop after N frame periods\n"
    "  --virtual-clock       every idle step advances exactly one frame period\n"
    "  --log FILE|-          write console lines (UTF-8) to FILE or standard output\n"
    "  -v, --verbose         write console lines to standard error too\n"
    "  --screenshot FILE.png save the last frame\n"
    "  --record-audio FILE.wav  save what the audio output played\n"
    "  --input FILE          scripted key and mouse events by frame number (below)\n"
    "  --help                show this text\n"
    "\n"
    "Script prints go to standard output, errors and warnings to standard error.\n"
    "Exit status: 0 after a normal end, 1 when the game cannot be found, loaded or\n"
    "compiled (headless), 2 for a malformed command line.\n";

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
  auto takeGame = [&](const char* arg) {
    // FULLSCREEN selects full screen; any other word names the game.
    if (std::strcmp(arg, "FULLSCREEN") == 0) {
      options.fullScreen = true;
      return true;
    }
    if (!options.page.empty()) {
      error = std::string("more than one game given: ") + options.page + ", " + arg;
      return false;
    }
    options.page = arg;
    return true;
  };
  bool optionsEnded = false;
  for (; i < argc; ++i) {
    const char* arg = argv[i];
    if (optionsEnded || arg[0] != '-' || arg[1] == '\0') {
      if (!takeGame(arg)) return std::nullopt;
      continue;
    }
    std::string value;
    if (std::strcmp(arg, "--") == 0) {
      optionsEnded = true;
    } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      options.help = true;
    } else if (std::strcmp(arg, "--headless") == 0) {
      options.headless = true;
    } else if (std::strcmp(arg, "--virtual-clock") == 0) {
      options.virtualClock = true;
    } else if (std::strcmp(arg, "--verbose") == 0 || std::strcmp(arg, "-v") == 0) {
      options.verbose = true;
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
  return options;
}

}  // namespace lumov
