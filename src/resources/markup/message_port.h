// Messages the resource layer shows to the user (a missing file, an unknown
// tag, a resource that cannot be saved). The host installs a handler that puts
// them in front of the user; by default they go to the console's message box. Texts are
// kernel text and arrive already translated through the message catalogue.
#pragma once

#include <string_view>

namespace lumov {

using TMessageHandler = void (*)(std::string_view text);

// nullptr restores the default (the console's message box, ShowError).
void SetMessageHandler(TMessageHandler handler);
void ShowMessage(std::string_view text);

}  // namespace lumov
