/*
 * Holds the player's help text and turns the command line into an options record. One pass goes
 * over the arguments with a shared index; two small helpers take an option's value or the game's
 * name, and each reports its own error. The first mistake ends the parse with a message and no
 * options. A rule that ties two options together is checked after the pass, so their order on the
 * command line does not matter.
 */
#include "app/player_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace lumov {

// Printed to standard output for --help and to standard error after a parse error. The limits
// named here, such as 1-8 for --scale, are repeated as numbers in the parser, so change both
// together.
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
    "  --input FILE          scripted key, mouse and joystick events by frame (below)\n"
    "  --record-gif FILE.gif record the frames shown as an animated GIF\n"
    "  --gif-seconds N       stop the recording after N seconds of game time\n"
    "  --watch               apply a class source when it is saved: its methods take\n"
    "                        the new code in place, or the page restarts\n"
    "  --scale N             show the game N times as large in a window (1-8)\n"
    "  --design              open the page for editing instead of playing it\n"
    "                        (docs/editor.md); the other options work the same\n"
    "  --debug-port N        before the game starts, wait for a debugger (the\n"
    "                        Debug Adapter Protocol) on 127.0.0.1 port N\n"
    "  --help                show this text\n"
    "\n"
    "FULLSCREEN shows the game on the whole screen at the largest whole scale\n"
    "at which it fits (square pixels; shrunk to fit on a smaller screen), centred\n"
    "with bands in its background colour; mouse positions stay in game pixels.\n"
    "\n"
    "In the window, F6 saves a PNG screenshot and F8 starts and stops a GIF\n"
    "recording (named lumov-DATE-TIME, in the folder lumov was started in); F11\n"
    "goes into full screen and back to the window at its own scale. The keys\n"
    "still reach the game. Game controllers (SDL's mapping database and\n"
    "SDL_GAMECONTROLLERCONFIG) are joysticks 0 and 1: left stick or d-pad for\n"
    "the directions, A B X Y for buttons 0-3; they may be plugged in at any time.\n"
    "\n"
    "The window can be sized by hand: the game is shown at the largest whole scale\n"
    "that fits, centred. A --scale the screen cannot hold is lowered, with a\n"
    "warning. Options > Save Window State keeps the window's place, size, scale and\n"
    "status bar (Temp/window-state.ini below the home folder) for the next start;\n"
    "--scale wins over the saved scale. F1 shows the documentation (Docs/ below the\n"
    "home folder) in a Help window, Ctrl+Q searches it and the page's classes.\n"
    "\n"
    "Messages are readable English (Kernel/messages/english.ini puts the blanks\n"
    "in). LUMOV_LANGUAGE=japanese shows them in Japanese; LUMOV_LANGUAGE=original\n"
    "gives the kernel's original texts byte for byte (no blanks, no notes), for\n"
    "games and tests that rely on them. Options > Language chooses the same and\n"
    "remembers it as env:language in Kernel/Cookies.ini.\n"
    "\n"
    "Script prints go to standard output, errors and warnings to standard error.\n"
    "Exit status: 0 after a normal end, 1 when the game cannot be found, loaded or\n"
    "compiled (headless), 2 for a malformed command line.\n";

// Returns nothing, with `error` set, on the first bad argument. An option given twice keeps its
// last value, while a second game name is an error. Files and folders are not looked at here; only
// the form of the arguments is checked.
std::optional<TPlayerOptions> ParsePlayerOptions(int argc, char** argv, std::string& error) {
  TPlayerOptions options;
  int i = 1;
  // Moves the shared index on to the value, so the loop does not read it as an argument of its
  // own. Whatever follows is taken, even if it starts with '-': `--log -` works, and `--home
  // --headless` names a folder "--headless".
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
    // FULLSCREEN has returned above, so it may stand before or after the game without counting as
    // a second one.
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
    // A lone "-" counts as a game name, not an option. After "--" so does a word like "-x.cmml",
    // though FULLSCREEN keeps its meaning there.
    if (optionsEnded || arg[0] != '-' || arg[1] == '\0') {
      if (!takeGame(arg)) return std::nullopt;
      continue;
    }
    std::string value;
    if (std::strcmp(arg, "--") == 0) {
      optionsEnded = true;
    } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      // Parsing goes on, so a later malformed argument still ends in an error and not in the help
      // text.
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
    } else if (std::strcmp(arg, "--design") == 0) {
      options.design = true;
    } else if (std::strcmp(arg, "--watch") == 0) {
      options.watch = true;
    } else if (std::strcmp(arg, "--record-gif") == 0) {
      if (!takeValue(arg, options.recordGifPath)) return std::nullopt;
    } else if (std::strcmp(arg, "--gif-seconds") == 0) {
      if (!takeValue(arg, value)) return std::nullopt;
      char* end = nullptr;
      double seconds = std::strtod(value.c_str(), &end);
      // `*end` must be the closing zero, so "5s" is refused. An empty value would pass that test,
      // as nothing is read and `end` stays at the start, so it is checked by itself. `!(seconds >
      // 0)` also catches NaN, for which every comparison is false, and the upper limit of 86400,
      // one day, catches infinity.
      if (value.empty() || *end != '\0' || !(seconds > 0) || seconds > 86400) {
        error = "--gif-seconds needs a positive number of seconds, not '" + value + "'";
        return std::nullopt;
      }
      options.gifSeconds = seconds;
    } else if (std::strcmp(arg, "--debug-port") == 0) {
      if (!takeValue(arg, value)) return std::nullopt;
      char* end = nullptr;
      long n = std::strtol(value.c_str(), &end, 10);
      // No errno check is needed: strtol answers a number that is too large with the largest long,
      // which is above 65535.
      if (value.empty() || *end != '\0' || n < 1 || n > 65535) {
        error = "--debug-port needs a port number from 1 to 65535, not '" + value + "'";
        return std::nullopt;
      }
      options.debugPort = static_cast<int>(n);
    } else if (std::strcmp(arg, "--scale") == 0) {
      if (!takeValue(arg, value)) return std::nullopt;
      char* end = nullptr;
      // strtol leaves errno alone when it succeeds, so an old ERANGE would otherwise make a good
      // value look bad.
      errno = 0;
      long n = std::strtol(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || n < 1 || n > 8 || errno == ERANGE) {
        error = "--scale needs a whole number from 1 to 8, not '" + value + "'";
        return std::nullopt;
      }
      options.scale = static_cast<int>(n);
      // Records that the scale came from the command line, which its value alone cannot show; the
      // usage text lets --scale win over a saved one.
      options.scaleGiven = true;
    } else if (std::strcmp(arg, "--frames") == 0) {
      if (!takeValue(arg, value)) return std::nullopt;
      char* end = nullptr;
      // Here the errno test decides: a count beyond the range of long comes back as the largest
      // long, which is not negative and would pass the other checks.
      errno = 0;
      long n = std::strtol(value.c_str(), &end, 10);
      // A number too large for the count is refused, not taken as the largest.
      if (value.empty() || *end != '\0' || n < 0 || errno == ERANGE) {
        error = "--frames needs a non-negative number, not '" + value + "'";
        return std::nullopt;
      }
      // 0 is accepted and differs from leaving the option out, since `frames` then stays without a
      // value.
      options.frames = n;
    } else {
      // Reached by any word that starts with '-' and matches no branch above. Joined forms such as
      // `--scale=2` end here too, because a value must be a separate argument.
      error = std::string("unknown option ") + arg;
      return std::nullopt;
    }
  }
  // The parser takes only positive seconds, so a value above 0 tells that the option was given.
  // Checked after the loop, it lets --gif-seconds stand before --record-gif.
  if (options.gifSeconds > 0 && options.recordGifPath.empty()) {
    error = "--gif-seconds goes with --record-gif FILE.gif";
    return std::nullopt;
  }
  return options;
}

}  // namespace lumov
