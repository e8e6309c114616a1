// A shared library loaded while the program runs rather than at its start
// (SDL2 and SDL2_ttf by platform/sdl, FluidSynth by platform/midi): opened
// once and kept for the program's life, its routines looked up by name.
#pragma once

#include <dlfcn.h>

namespace lumov {

// The library of that run-time name (libfoo.so.N), its symbols resolved at
// once and kept to itself; nullptr when it cannot be loaded (dlerror tells
// why).
inline void* OpenRunTimeLibrary(const char* name) {
  return dlopen(name, RTLD_NOW | RTLD_LOCAL);
}

// Sets routine to the library's routine of that name; false when it lacks it.
template <class F>
bool ResolveRoutine(void* library, const char* name, F& routine) {
  routine = reinterpret_cast<F>(dlsym(library, name));
  return routine != nullptr;
}

}  // namespace lumov
