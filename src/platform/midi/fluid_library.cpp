/*
 * Loads FluidSynth at run time and hands out a table of its routines. Load tries the library names
 * in order and accepts the first one in which ResolveAll finds every routine. FluidLibrary keeps
 * that outcome, so later calls do no loading.
 */
#include "platform/midi/fluid_library.h"

#include <cstdio>

#include "platform/core/run_time_library.h"

namespace lumov {
namespace {

// The library's run-time names, newest first.
constexpr const char* kLibraryNames[] = {"libfluidsynth.so.3", "libfluidsynth.so.2",
                                         "libfluidsynth.so"};

// Stops at the first routine that is missing, leaving the table partly filled, so f may be used
// only when this returns true.
bool ResolveAll(void* library, TFluidLibrary& f) {
  return ResolveRoutine(library, "fluid_set_log_function", f.setLogFunction) &&
         ResolveRoutine(library, "new_fluid_settings", f.newSettings) &&
         ResolveRoutine(library, "delete_fluid_settings", f.deleteSettings) &&
         ResolveRoutine(library, "fluid_settings_setnum", f.settingsSetNum) &&
         ResolveRoutine(library, "fluid_settings_setint", f.settingsSetInt) &&
         ResolveRoutine(library, "fluid_settings_setstr", f.settingsSetStr) &&
         ResolveRoutine(library, "new_fluid_synth", f.newSynth) &&
         ResolveRoutine(library, "delete_fluid_synth", f.deleteSynth) &&
         ResolveRoutine(library, "fluid_synth_sfload", f.synthSfLoad) &&
         ResolveRoutine(library, "fluid_synth_write_s16", f.synthWriteS16) &&
         ResolveRoutine(library, "fluid_synth_all_sounds_off", f.synthAllSoundsOff) &&
         ResolveRoutine(library, "new_fluid_player", f.newPlayer) &&
         ResolveRoutine(library, "delete_fluid_player", f.deletePlayer) &&
         ResolveRoutine(library, "fluid_player_set_loop", f.playerSetLoop) &&
         ResolveRoutine(library, "fluid_player_add_mem", f.playerAddMem) &&
         ResolveRoutine(library, "fluid_player_play", f.playerPlay) &&
         ResolveRoutine(library, "fluid_player_stop", f.playerStop) &&
         ResolveRoutine(library, "fluid_player_get_status", f.playerGetStatus);
}

const TFluidLibrary* Load() {
  // Static because callers keep the returned pointer after Load has ended.
  static TFluidLibrary routines;
  for (const char* name : kLibraryNames) {
    // Kept open for the program's life: the player's audio thread calls it.
    void* library = OpenRunTimeLibrary(name);
    if (library == nullptr) continue;
    if (ResolveAll(library, routines)) return &routines;
    // A library lacking a routine is released before the next name is tried; a later success
    // overwrites every pointer left from it.
    dlclose(library);
  }
  std::fprintf(stderr,
               "MIDI music is not played: the FluidSynth library (libfluidsynth.so.3) "
               "cannot be loaded.\n");
  return nullptr;
}

}  // namespace

const TFluidLibrary* FluidLibrary() {
  // The static's initializer runs once, even with several threads calling. A nullptr is kept too,
  // so a failed load is not tried again.
  static const TFluidLibrary* const library = Load();
  return library;
}

}  // namespace lumov
