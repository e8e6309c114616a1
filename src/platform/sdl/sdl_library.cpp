#include "platform/sdl/sdl_library.h"

#include <dlfcn.h>

#include <cstdio>

namespace lumov {
namespace {

template <class F>
bool Resolve(void* library, const char* name, F& routine) {
  routine = reinterpret_cast<F>(dlsym(library, name));
  return routine != nullptr;
}

// Kept open for the program's life: the audio thread and the font cache call
// into it until the end.
void* Open(const char* name) {
  void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) std::fprintf(stderr, "%s cannot be loaded: %s\n", name, dlerror());
  return library;
}

const TSdlLibrary* LoadSdl() {
  static TSdlLibrary s;
  void* l = Open("libSDL2-2.0.so.0");
  if (l == nullptr) return nullptr;
  bool ok = Resolve(l, "SDL_GetError", s.getError) &&
            Resolve(l, "SDL_InitSubSystem", s.initSubSystem) &&
            Resolve(l, "SDL_QuitSubSystem", s.quitSubSystem) &&
            Resolve(l, "SDL_OpenAudioDevice", s.openAudioDevice) &&
            Resolve(l, "SDL_PauseAudioDevice", s.pauseAudioDevice) &&
            Resolve(l, "SDL_CloseAudioDevice", s.closeAudioDevice) &&
            Resolve(l, "SDL_ConvertSurfaceFormat", s.convertSurfaceFormat) &&
            Resolve(l, "SDL_FreeSurface", s.freeSurface) &&
            Resolve(l, "SDL_LockSurface", s.lockSurface) &&
            Resolve(l, "SDL_UnlockSurface", s.unlockSurface) &&
            Resolve(l, "SDL_GetKeyboardFocus", s.getKeyboardFocus) &&
            Resolve(l, "SDL_ShowMessageBox", s.showMessageBox);
  if (!ok) {
    std::fprintf(stderr, "libSDL2-2.0.so.0 lacks a routine the kernel calls\n");
    return nullptr;
  }
  return &s;
}

const TTtfLibrary* LoadTtf() {
  static TTtfLibrary t;
  if (SdlLibrary() == nullptr) return nullptr;
  void* l = Open("libSDL2_ttf-2.0.so.0");
  if (l == nullptr) return nullptr;
  bool ok = Resolve(l, "TTF_Init", t.init) && Resolve(l, "TTF_WasInit", t.wasInit) &&
            Resolve(l, "TTF_Quit", t.quit) && Resolve(l, "TTF_OpenFontIndex", t.openFontIndex) &&
            Resolve(l, "TTF_CloseFont", t.closeFont) &&
            Resolve(l, "TTF_SetFontStyle", t.setFontStyle) &&
            Resolve(l, "TTF_FontHeight", t.fontHeight) && Resolve(l, "TTF_SizeUTF8", t.sizeUtf8) &&
            Resolve(l, "TTF_RenderUTF8_Blended", t.renderUtf8Blended) &&
            Resolve(l, "TTF_GlyphIsProvided32", t.glyphIsProvided32);
  if (!ok) {
    std::fprintf(stderr, "libSDL2_ttf-2.0.so.0 lacks a routine the kernel calls\n");
    return nullptr;
  }
  return &t;
}

}  // namespace

const TSdlLibrary* SdlLibrary() {
  static const TSdlLibrary* const library = LoadSdl();
  return library;
}

const TTtfLibrary* TtfLibrary() {
  static const TTtfLibrary* const library = LoadTtf();
  return library;
}

}  // namespace lumov
