// Handing an address to the desktop: the system's web browser opened on it by
// xdg-open, started directly with posix_spawn (no shell ever reads the
// address), its standard input from /dev/null. Children that have ended are
// reaped on later calls.
#pragma once

#include <string_view>

namespace lumov {

// address is UTF-8 and must already be a well-formed absolute address (only
// printable ASCII, no blanks); anything else is refused. Answers whether
// xdg-open could be started.
bool OpenInBrowser(std::string_view address);

}  // namespace lumov
