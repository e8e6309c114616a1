// The command bytes of a voice stream: a byte below 96 is a note, the letters
// below are commands, 255 ends the voice. The song compiler writes them and
// the sequence interpreter reads them.
#pragma once

#include <cstdint>

namespace lumov {

enum : uint8_t {
  kCmdRest = 'c',
  kCmdVolume = 'd',
  kCmdEnvSpeed = 'e',
  kCmdTone = 'f',
  kCmdTempo = 'g',
  kCmdJump = 'h',
  kCmdTie = 'i',
  kCmdPortamento = 'j',
  kCmdEnvelope = 'k',
  kCmdSync = 'l',
  kCmdText1 = 'm',
  kCmdDetune = 'n',
  kCmdText2 = 'o',
  kCmdNop = 'p',
  kCmdWaveform = 'q',
  kCmdEnvelopeTable = 'r',
  kCmdVibrato = 's',
  kCmdOneShot = 't',
  kCmdSampledTone = 'u',
  kCmdVibratoDelay = 'v',
  kCmdLevel = 'w',
  kCmdEnd = 255,
};

}  // namespace lumov
