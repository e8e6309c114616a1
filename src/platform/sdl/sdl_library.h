// SDL2 and SDL2_ttf, loaded when sound, text or a message box is first needed
// rather than when the program starts: a program that only compiles and runs
// scripts (the developer tools, a headless run) starts without them and the
// many libraries they bring (X11, Wayland, the sound servers and their codecs).
// The player's window links SDL2 itself; loading it again then finds the copy
// already in the process.
#pragma once

#include <SDL.h>
#include <SDL2/SDL_ttf.h>

namespace lumov {

// The routines the audio device, the text renderer and the message box call.
struct TSdlLibrary {
  decltype(&SDL_GetError) getError;
  decltype(&SDL_InitSubSystem) initSubSystem;
  decltype(&SDL_QuitSubSystem) quitSubSystem;
  decltype(&SDL_OpenAudioDevice) openAudioDevice;
  decltype(&SDL_PauseAudioDevice) pauseAudioDevice;
  decltype(&SDL_CloseAudioDevice) closeAudioDevice;
  decltype(&SDL_ConvertSurfaceFormat) convertSurfaceFormat;
  decltype(&SDL_FreeSurface) freeSurface;
  decltype(&SDL_LockSurface) lockSurface;
  decltype(&SDL_UnlockSurface) unlockSurface;
  decltype(&SDL_GetKeyboardFocus) getKeyboardFocus;
  decltype(&SDL_ShowMessageBox) showMessageBox;
};
struct TTtfLibrary {
  decltype(&TTF_Init) init;
  decltype(&TTF_WasInit) wasInit;
  decltype(&TTF_Quit) quit;
  decltype(&TTF_OpenFontIndex) openFontIndex;
  decltype(&TTF_CloseFont) closeFont;
  decltype(&TTF_SetFontStyle) setFontStyle;
  decltype(&TTF_FontHeight) fontHeight;
  decltype(&TTF_SizeUTF8) sizeUtf8;
  decltype(&TTF_RenderUTF8_Blended) renderUtf8Blended;
  decltype(&TTF_GlyphIsProvided32) glyphIsProvided32;
};

// The routines, loading the library on first use (once, for the program's
// life); nullptr when the library or one of its routines cannot be found. The
// first failure is reported on the standard error stream.
const TSdlLibrary* SdlLibrary();
// SDL2_ttf, with SDL2 (the text renderer also converts SDL surfaces).
const TTtfLibrary* TtfLibrary();

}  // namespace lumov
