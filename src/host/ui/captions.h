// The captions of the host's windows and menus, set from the message
// catalogue when the main window first paints and by its "Language.."
// command. Each caption is the catalogue text of its key; the fonts take the
// catalogue text of "Arial", so a translation can choose the font.
#pragma once

#include <string>
#include <string_view>

namespace lumov {

// Looks every caption up again (a changed message file takes effect).
void ApplyCaptions();

// The caption of a control of a window ("About", "Input", "Main", "YesNo"
// with the control's name; "" names the window itself), as last applied;
// empty for a control the caption table does not know. Before the first
// ApplyCaptions the captions are the untranslated keys.
std::string Caption(std::string_view window, std::string_view control);
// The font name the captions were last applied with.
const std::string& CaptionFont();

}  // namespace lumov
