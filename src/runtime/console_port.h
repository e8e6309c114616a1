// The console belongs to the host (it shows lines in the kernel window and the
// log). Runtime code prints through this port; the host installs the handler at
// start-up. Texts are kernel text (code page 932 bytes).
#pragma once

#include <string_view>

namespace lumov {

using TConsoleHandler = void (*)(std::string_view text);

// Installs the handler; nullptr restores the default, which writes the line to
// standard error as UTF-8.
void SetConsoleHandler(TConsoleHandler handler);

// One console line.
void ConsolePrint(std::string_view text);

}  // namespace lumov
