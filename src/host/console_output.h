// Where console lines, prints, warnings and message boxes go in the player:
//   - console lines (boot, "Compiling ...", "sweeping ..."): to the --log
//     output, and to standard error with --verbose;
//   - a script's print: to standard output (and to a --log file);
//   - message-box texts (errors) and warnings: to standard error, and to the
//     log, a message box marked as such; a window shows the box too.
// A headless host never blocks on a message box.
//
// TPlayerHost is the player's kernel host for its console output. While a run
// goes on, the run's host takes its place, hands the console on to it and adds
// the window's services (main_window_run.cpp).
#pragma once

#include <string_view>

#include "runtime/vm/kernel_host.h"

namespace lumov {

class TPlayerHost : public TKernelHost {
 public:
  void ConsoleLine(std::string_view text) override;
  void ScriptPrint(std::string_view text) override;
  void Warning(std::string_view text) override;
  void MessageBox(std::string_view text) override;
};

// The prefix that marks a message-box text in the log.
inline constexpr std::string_view kMessageBoxMark = "[message box] ";

// Installs the player's host. (A run with a window shows message boxes and
// warnings on it too: its own host does, main_window_run.cpp.)
void InstallConsoleOutput();
// The player's host (installed by InstallConsoleOutput).
TPlayerHost& PlayerHost();

// Console lines go to standard error too.
void SetConsoleVerbose(bool verbose);

}  // namespace lumov
