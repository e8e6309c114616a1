// Where console lines, prints, warnings and message boxes go in the player:
//   - console lines (boot, "Compiling ...", "sweeping ..."): to the --log
//     output, and to standard error with --verbose;
//   - a script's print: to standard output (and to a --log file);
//   - message-box texts (errors) and warnings: to standard error, and to the
//     log, a message box marked as such; a window shows the box too.
// A headless host never blocks on a message box.
#pragma once

#include <string_view>

namespace lumov {

// The prefix that marks a message-box text in the log.
inline constexpr std::string_view kMessageBoxMark = "[message box] ";

// showBox: a message box is shown to the user too (a window is open); it is
// set by the window layer, headless hosts leave it unset. showWarning: the
// same for warnings (the window's status bar counts them).
void InstallConsoleOutput(void (*showBox)(std::string_view text) = nullptr,
                          void (*showWarning)(std::string_view text) = nullptr);

// Console lines go to standard error too.
void SetConsoleVerbose(bool verbose);

}  // namespace lumov
