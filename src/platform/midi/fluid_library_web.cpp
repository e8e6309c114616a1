// The web player has no General MIDI synthesizer (fluid_midi_player_web.cpp),
// so there is no library to load.
