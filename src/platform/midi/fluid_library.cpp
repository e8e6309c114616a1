#include "platform/midi/fluid_library.h"

#include <dlfcn.h>

#include <cstdio>

namespace lumov {
namespace {

// The library's run-time names, newest first.
constexpr const char* kLibraryNames[] = {"libfluidsynth.so.3", "libfluidsynth.so.2",
                                         "libfluidsynth.so"};

template <class F>
bool Resolve(void* library, const char* name, F& routine) {
  routine = reinterpret_cast<F>(dlsym(library, name));
  return routine != nullptr;
}

bool ResolveAll(void* library, TFluidLibrary& f) {
  return Resolve(library, "fluid_set_log_function", f.setLogFunction) &&
         Resolve(library, "new_fluid_settings", f.newSettings) &&
         Resolve(library, "delete_fluid_settings", f.deleteSettings) &&
         Resolve(library, "fluid_settings_setnum", f.settingsSetNum) &&
         Resolve(library, "fluid_settings_setint", f.settingsSetInt) &&
         Resolve(library, "fluid_settings_setstr", f.settingsSetStr) &&
         Resolve(library, "new_fluid_synth", f.newSynth) &&
         Resolve(library, "delete_fluid_synth", f.deleteSynth) &&
         Resolve(library, "fluid_synth_sfload", f.synthSfLoad) &&
         Resolve(library, "fluid_synth_write_s16", f.synthWriteS16) &&
         Resolve(library, "fluid_synth_all_sounds_off", f.synthAllSoundsOff) &&
         Resolve(library, "new_fluid_player", f.newPlayer) &&
         Resolve(library, "delete_fluid_player", f.deletePlayer) &&
         Resolve(library, "fluid_player_set_loop", f.playerSetLoop) &&
         Resolve(library, "fluid_player_add_mem", f.playerAddMem) &&
         Resolve(library, "fluid_player_play", f.playerPlay) &&
         Resolve(library, "fluid_player_stop", f.playerStop) &&
         Resolve(library, "fluid_player_get_status", f.playerGetStatus);
}

const TFluidLibrary* Load() {
  static TFluidLibrary routines;
  for (const char* name : kLibraryNames) {
    // Kept open for the program's life: the player's audio thread calls it.
    void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) continue;
    if (ResolveAll(library, routines)) return &routines;
    dlclose(library);
  }
  std::fprintf(stderr,
               "MIDI music is not played: the FluidSynth library (libfluidsynth.so.3) "
               "cannot be loaded.\n");
  return nullptr;
}

}  // namespace

const TFluidLibrary* FluidLibrary() {
  static const TFluidLibrary* const library = Load();
  return library;
}

}  // namespace lumov
