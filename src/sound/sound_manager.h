// What the sound natives and the main window share: which music player
// (the sequencer or MIDI) is current, the loop flag sent with MIDI files, and
// the sound-enabled switch of the "&Sound" menu item. The operations here
// are the natives' effects; they act on the kernel sequencer
// (sound/kernel_sequencer.h) and do nothing while there is none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lumov {

enum class TMusicPlayer { kNone, kSequencer, kMidi };

TMusicPlayer CurrentMusicPlayer();
bool MusicLoop();
bool SoundEnabled();
// The "&Sound" menu item: turning sound off also stops the current player.
void SetSoundEnabled(bool on);
// Back to the start state: no current player, loop off, sound on.
void ResetSoundManager();

// A script's sound file name as a kernel path: relative names lie in the
// resource base directory (the page's folder while a page runs).
std::string SoundFilePath(const std::string& name);
// Reads a sound file through the kernel's file layer, names taken as
// SoundFilePath takes them (installed as the sound core's file reader).
std::optional<std::string> ReadKernelSoundFile(const std::string& name);

// BGM.play: only while sound is enabled. loop, when given, becomes the loop
// flag. An existing file plays by its extension: ".vnl" on the sequencer,
// ".mid" and ".midi" on the MIDI player; the other player keeps playing.
void PlayBackgroundMusic(const std::string& file, std::optional<bool> loop);
// MediaPlayer.start: opens the sound device; the sequencer becomes current.
void StartSequencerOutput();
// MediaPlayer.stop: stops the current player; none is current afterwards.
void StopCurrentMusic();

// Sound effects. Load answers the handle (non-zero) or 0 when the file is
// missing or is no usable WAVE file.
int32_t LoadSoundEffectFile(const std::string& file);
// Only while sound is enabled and when the handle names a loaded sound.
void PlaySoundEffectHandle(int32_t handle, int32_t volume);
// A non-zero handle closes the sound device (all sound stops until the next
// play or start) and frees the sound when it names one.
void FreeSoundEffectHandle(int32_t handle);

}  // namespace lumov
