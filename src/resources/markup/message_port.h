// Messages the resource layer shows to the user (a missing file, an unknown
// tag, a resource that cannot be saved), through the kernel host
// (ResourceMessage); by default they go to the console's message box. Texts
// are kernel text and arrive already translated through the message catalogue.
#pragma once

#include <string_view>

namespace lumov {

void ShowMessage(std::string_view text);

}  // namespace lumov
