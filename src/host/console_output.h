// Where console lines and message boxes go in this host: every line to the
// --log output, and every message-box text to the log marked as such. A
// headless host never blocks on a message box.
#pragma once

#include <string_view>

namespace lumov {

// The prefix that marks a message-box text in the log.
inline constexpr std::string_view kMessageBoxMark = "[message box] ";

// showBox: a message box is shown to the user too (a window is open); it is
// set by the window layer, headless hosts leave it unset.
void InstallConsoleOutput(void (*showBox)(std::string_view text) = nullptr);

}  // namespace lumov
