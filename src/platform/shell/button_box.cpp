/*
 * Turns the list of button texts into an SDL message box and SDL's answer back into a button
 * number. The box is modal, so the call returns only after the user has answered.
 */
#include "platform/shell/button_box.h"

#include "platform/sdl/sdl_library.h"

namespace lumov {

int ShowButtonBox(std::string_view caption, std::string_view message,
                  const std::vector<std::string>& buttons, int defaultButton, int escapeButton) {
  const TSdlLibrary* sdl = SdlLibrary();
  if (sdl == nullptr) return -1;
  std::vector<SDL_MessageBoxButtonData> data;
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (buttons[i].empty()) continue;
    // The number comes from the place in the full list, so hidden buttons leave gaps: "Yes", "",
    // "No" gives 1 and 3.
    int number = static_cast<int>(i) + 1;
    Uint32 flags = 0;
    if (number == defaultButton) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (number == escapeButton) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    data.push_back(SDL_MessageBoxButtonData{flags, number, buttons[i].c_str()});
  }
  // SDL needs zero-terminated texts, which a string_view does not promise; the copies live until
  // the box closes.
  std::string title(caption);
  std::string text(message);
  SDL_MessageBoxData box{};
  box.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  box.window = sdl->getKeyboardFocus();
  box.title = title.c_str();
  box.message = text.c_str();
  box.numbuttons = static_cast<int>(data.size());
  box.buttons = data.data();
  int pressed = -1;
  if (sdl->showMessageBox(&box, &pressed) != 0) return -1;
  return pressed >= 1 ? pressed : -1;
}

}  // namespace lumov
