/*
 * Opens SDL2 and SDL2_ttf at run time and fills one table of routine pointers for each. The first
 * call of SdlLibrary or TtfLibrary runs the loader behind it, and later calls give back the same
 * answer. A table is handed out only once its whole list of routines has been resolved, so callers
 * test the table pointer and need not test its fields.
 */
#include "platform/sdl/sdl_library.h"

#include <cstdio>

#include "platform/core/run_time_library.h"

namespace lumov {
namespace {

// Kept open for the program's life: the audio thread and the font cache call
// into it until the end.
void* Open(const char* name) {
  void* library = OpenRunTimeLibrary(name);
  if (library == nullptr) std::fprintf(stderr, "%s cannot be loaded: %s\n", name, dlerror());
  return library;
}

const TSdlLibrary* LoadSdl() {
  // Static, because the pointer handed out has to stay valid after the loader returns.
  static TSdlLibrary s;
  void* l = Open("libSDL2-2.0.so.0");
  if (l == nullptr) return nullptr;
  // The chain stops at the first name that fails and leaves the later fields null, which is why a
  // partly filled table is withheld below.
  bool ok = ResolveRoutine(l, "SDL_GetError", s.getError) &&
            ResolveRoutine(l, "SDL_InitSubSystem", s.initSubSystem) &&
            ResolveRoutine(l, "SDL_QuitSubSystem", s.quitSubSystem) &&
            ResolveRoutine(l, "SDL_OpenAudioDevice", s.openAudioDevice) &&
            ResolveRoutine(l, "SDL_PauseAudioDevice", s.pauseAudioDevice) &&
            ResolveRoutine(l, "SDL_CloseAudioDevice", s.closeAudioDevice) &&
            ResolveRoutine(l, "SDL_ConvertSurfaceFormat", s.convertSurfaceFormat) &&
            ResolveRoutine(l, "SDL_FreeSurface", s.freeSurface) &&
            ResolveRoutine(l, "SDL_LockSurface", s.lockSurface) &&
            ResolveRoutine(l, "SDL_UnlockSurface", s.unlockSurface) &&
            ResolveRoutine(l, "SDL_GetKeyboardFocus", s.getKeyboardFocus) &&
            ResolveRoutine(l, "SDL_ShowMessageBox", s.showMessageBox);
  if (!ok) {
    std::fprintf(stderr, "libSDL2-2.0.so.0 lacks a routine the kernel calls\n");
    return nullptr;
  }
  return &s;
}

const TTtfLibrary* LoadTtf() {
  static TTtfLibrary t;
  // SDL2 has to be there first; without it SDL2_ttf is not even opened.
  if (SdlLibrary() == nullptr) return nullptr;
  void* l = Open("libSDL2_ttf-2.0.so.0");
  if (l == nullptr) return nullptr;
  bool ok = ResolveRoutine(l, "TTF_Init", t.init) && ResolveRoutine(l, "TTF_WasInit", t.wasInit) &&
            ResolveRoutine(l, "TTF_Quit", t.quit) &&
            ResolveRoutine(l, "TTF_OpenFontIndex", t.openFontIndex) &&
            ResolveRoutine(l, "TTF_CloseFont", t.closeFont) &&
            ResolveRoutine(l, "TTF_SetFontStyle", t.setFontStyle) &&
            ResolveRoutine(l, "TTF_FontHeight", t.fontHeight) &&
            ResolveRoutine(l, "TTF_SizeUTF8", t.sizeUtf8) &&
            ResolveRoutine(l, "TTF_RenderUTF8_Blended", t.renderUtf8Blended) &&
            ResolveRoutine(l, "TTF_GlyphIsProvided32", t.glyphIsProvided32);
  if (!ok) {
    std::fprintf(stderr, "libSDL2_ttf-2.0.so.0 lacks a routine the kernel calls\n");
    return nullptr;
  }
  return &t;
}

}  // namespace

const TSdlLibrary* SdlLibrary() {
  // Initialised once, even when several threads arrive together. A failed load is remembered as
  // nullptr and not tried again.
  static const TSdlLibrary* const library = LoadSdl();
  return library;
}

const TTtfLibrary* TtfLibrary() {
  static const TTtfLibrary* const library = LoadTtf();
  return library;
}

}  // namespace lumov
