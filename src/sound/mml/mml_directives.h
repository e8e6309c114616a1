// Compiling the '#' lines of a song: the waveforms, envelopes and sampled
// tones all voices share.
#pragma once

#include <string>
#include <vector>

#include "sound/mml/mml_source.h"

namespace lumov {

// The bytes of the directives, in their order. Throws TMmlFailure.
std::string CompileMmlDirectives(const std::vector<TMmlText>& directives);

}  // namespace lumov
