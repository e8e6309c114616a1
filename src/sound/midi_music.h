// Background music from Standard MIDI files: the kernel's one MIDI player.
// It is made on the first MIDI play (loading an instrument set takes a
// moment) and goes away when the main window closes.
//
// Where the music sounds is the host's choice: the windowed player plays it on
// an audio output of its own; headless runs and recordings render it offline
// into the kernel's own output (MidiMixSource), so what is recorded holds the
// music beside the voices and effects; tools render it as they advance.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/sample_sink.h"
#include "platform/midi/midi_player.h"

namespace lumov {

// True: players made from now on play on an audio device. Default false.
void SetMidiOnDevice(bool onDevice);

// How the player is made; nullptr restores the default (the software
// synthesizer with the program's instrument set "Kernel\midi.sf2" when
// there is one, else the system's General MIDI set).
using TMidiPlayerFactory = std::unique_ptr<TMidiPlayer> (*)(bool onDevice);
void SetMidiPlayerFactory(TMidiPlayerFactory factory);

// Reads the file (a kernel path) through the kernel's file layer and plays
// it from the start, repeating it when loop is set; whatever played is cut
// off. False, with nothing playing, when the file cannot be read or is not a
// well-formed MIDI file.
bool PlayMidiFile(const std::string& kernelPath, bool loop);
void StopMidi();
// The main window closes: the player and its output go away.
void ExitMidi();

// Offline players: the host's clock moved on by count samples; the music
// advances as far and the samples go to the sink when one is set (a
// recording). Players on a device ignore this.
void AdvanceMidi(int64_t count);
// Not owned; nullptr stops handing samples on.
void SetMidiSink(TSampleSink* sink);

// The kernel's offline MIDI music as a source an output mixes in: each request
// advances the music by that many samples and adds them. Nothing is added
// while no player exists or nothing plays.
TSampleSource& MidiMixSource();

TMidiStatus MidiStatus();
// nullptr before the first MIDI play and after ExitMidi.
TMidiPlayer* KernelMidiPlayer();

}  // namespace lumov
