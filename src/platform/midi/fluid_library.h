// The FluidSynth library, loaded when the first MIDI player is made rather
// than when the program starts: the player and the developer tools start
// without it (and without the many libraries it brings) unless music in a
// MIDI file is actually played.
#pragma once

#include <fluidsynth.h>

namespace lumov {

// The library's routines that the MIDI player calls.
struct TFluidLibrary {
  decltype(&fluid_set_log_function) setLogFunction;
  decltype(&new_fluid_settings) newSettings;
  decltype(&delete_fluid_settings) deleteSettings;
  decltype(&fluid_settings_setnum) settingsSetNum;
  decltype(&fluid_settings_setint) settingsSetInt;
  decltype(&fluid_settings_setstr) settingsSetStr;
  decltype(&new_fluid_synth) newSynth;
  decltype(&delete_fluid_synth) deleteSynth;
  decltype(&fluid_synth_sfload) synthSfLoad;
  decltype(&fluid_synth_write_s16) synthWriteS16;
  decltype(&fluid_synth_all_sounds_off) synthAllSoundsOff;
  decltype(&new_fluid_player) newPlayer;
  decltype(&delete_fluid_player) deletePlayer;
  decltype(&fluid_player_set_loop) playerSetLoop;
  decltype(&fluid_player_add_mem) playerAddMem;
  decltype(&fluid_player_play) playerPlay;
  decltype(&fluid_player_stop) playerStop;
  decltype(&fluid_player_get_status) playerGetStatus;
};

// The routines, loading the library on first use (once, for the program's
// life); nullptr when the library or one of its routines cannot be found.
// The first failure is reported on the standard error stream.
const TFluidLibrary* FluidLibrary();

}  // namespace lumov
