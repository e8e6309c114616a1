// The player's sound output: the audio device, or, on a machine without
// one, silence that is reported once ("no audio device; sound is off", on
// standard error and in the log) and never tried again, so that sound
// effects cost nothing and say nothing more.
#pragma once

#include <memory>

#include "platform/audio/audio_device.h"

namespace lumov {

inline constexpr const char* kNoAudioDeviceText = "no audio device; sound is off";

// inner: the real device. report: where the sentence goes (nullptr: standard
// error and the console's log line).
std::unique_ptr<TAudioDevice> CreateAudioOutput(std::unique_ptr<TAudioDevice> inner,
                                                void (*report)(const char* text) = nullptr);

// Whether an audio output has found that there is no device (the Sound menu
// item is then unticked and disabled).
bool AudioDeviceMissing();

}  // namespace lumov
