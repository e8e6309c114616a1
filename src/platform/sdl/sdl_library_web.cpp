// The web player links SDL2 and SDL2_ttf into the page: the routines are the
// linked ones.
#include "platform/sdl/sdl_library.h"

namespace lumov {

// Takes the addresses of linked routines, so nothing can fail here and the answer is never
// nullptr.
const TSdlLibrary* SdlLibrary() {
  // Fields are filled by position, so this order must follow the struct. SDL_FreeSurface and
  // SDL_UnlockSurface have the same signature, and swapping them would still compile.
  static const TSdlLibrary library{
      &SDL_GetError,         &SDL_InitSubSystem,    &SDL_QuitSubSystem,        &SDL_OpenAudioDevice,
      &SDL_PauseAudioDevice, &SDL_CloseAudioDevice, &SDL_ConvertSurfaceFormat, &SDL_FreeSurface,
      &SDL_LockSurface,      &SDL_UnlockSurface,    &SDL_GetKeyboardFocus,     &SDL_ShowMessageBox};
  return &library;
}

const TTtfLibrary* TtfLibrary() {
  // Filled by position too: TTF_Init and TTF_WasInit could change places without a compile error.
  static const TTtfLibrary library{&TTF_Init,
                                   &TTF_WasInit,
                                   &TTF_Quit,
                                   &TTF_OpenFontIndex,
                                   &TTF_CloseFont,
                                   &TTF_SetFontStyle,
                                   &TTF_FontHeight,
                                   &TTF_SizeUTF8,
                                   &TTF_RenderUTF8_Blended,
                                   &TTF_GlyphIsProvided32};
  return &library;
}

}  // namespace lumov
