// Standard MIDI files played by a General MIDI software synthesizer.
//
// A player renders on demand: offline (headless runs, tools, tests) it
// renders only when asked, so the music advances with the host's clock and
// no audio device is ever opened; on the device it opens an audio output of
// its own, beside the kernel's ring, whose callback renders as the device
// needs samples. All synthesizer work happens under one lock, so starting and
// stopping music never races the rendering thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/sample_sink.h"

namespace lumov {

enum class TMidiStatus {
  kIdle,     // nothing started, or stopped
  kPlaying,  // a file is playing (a looping file plays until stopped)
  kDone,     // the file has played to its end
};

class TMidiPlayer {
 public:
  virtual ~TMidiPlayer() = default;

  // Starts a Standard MIDI file from its beginning; whatever played before is
  // cut off. The bytes are copied. loop: the file repeats until stopped.
  // False when the player cannot start it (it then plays nothing).
  virtual bool Play(std::string_view fileBytes, bool loop) = 0;
  // Ends the music; every sounding note is cut off at once.
  virtual void Stop() = 0;
  virtual TMidiStatus Status() const = 0;

  // Offline players: renders the next count samples (44100 Hz, mono, 16 bit),
  // advancing the music, and hands them to the sink when there is one. A
  // device player plays on its own and ignores this.
  virtual void Render(int64_t count, TSampleSink* sink) = 0;

  // True when an instrument set was loaded (without one the music runs, and
  // its status changes, but every note is silent).
  virtual bool HasSoundFont() const = 0;
  // The device output could not be opened: the music still runs, silently.
  virtual bool DeviceFailed() const = 0;
};

struct TMidiPlayerOptions {
  bool useDevice = false;  // false: offline, nothing is opened
  // Instrument sets (SoundFont files, host paths) tried in order; the first
  // that loads is used.
  std::vector<std::string> soundFonts;
};

std::unique_ptr<TMidiPlayer> CreateMidiPlayer(const TMidiPlayerOptions& options);

// The General MIDI instrument sets of the host system, in the order tried.
std::vector<std::string> SystemSoundFontPaths();

}  // namespace lumov
