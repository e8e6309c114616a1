// Compiling the command text of one voice into its byte stream.
#pragma once

#include <string>

#include "sound/mml/mml_source.h"

namespace lumov {

// Every voice stream is at most this long once repeats are written out.
constexpr size_t kMmlMaxVoiceBytes = 4 * 1024 * 1024;

// The stream of one voice (without the default volume and end the song adds).
// `letter` names the voice in messages. Throws TMmlFailure.
std::string CompileMmlVoice(const TMmlText& text, char letter);

}  // namespace lumov
