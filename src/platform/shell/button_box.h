// A small modal box with a message and up to four buttons, shown with SDL2's
// message box over the game window. Used only when a window exists: it waits
// for the user.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumov {

// Texts are UTF-8; an empty button text hides that button. defaultButton
// answers the Return key, escapeButton the Escape key (numbers from 1; 0 for
// none). Answers the number of the button pressed, or -1 when the box was
// closed otherwise or could not be shown.
int ShowButtonBox(std::string_view caption, std::string_view message,
                  const std::vector<std::string>& buttons, int defaultButton, int escapeButton);

}  // namespace lumov
