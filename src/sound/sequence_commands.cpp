// The sequence interpreter: the byte commands of a voice stream. The render
// loop calls it for a voice whenever the voice's next command is due.
#include <algorithm>
#include <cstring>
#include <string>

#include "sound/enveloper.h"
#include "sound/voice_commands.h"

namespace lumov {

void TEnveloper::RunSequence(int v) {
  TVoice& voice = voices_[v];
  // A loop without a note, rest or sync would never end the run: the second
  // jump of one run stops the voice.
  int jumps = 0;
  while (voice.nextTime <= tickCount_) {
    if (voice.stream.empty()) {
      StopVoice(v);
      return;
    }
    ExecuteCommand(v, jumps);
  }
}

bool TEnveloper::ExecuteCommand(int v, int& jumps) {
  TVoice& voice = voices_[v];
  const std::span<const uint8_t> s = voice.stream;
  size_t& pos = voice.streamPos;
  // A stream that ends inside a command (or has no end byte) stops the voice
  // where it broke off; nothing past the stream is read.
  auto broken = [&] {
    StopVoice(v);
    return false;
  };
  if (pos >= s.size()) return broken();
  const size_t left = s.size() - pos;
  const uint8_t* c = s.data() + pos;
  auto u16 = [&](size_t at) { return static_cast<uint32_t>(c[at] | (c[at + 1] << 8)); };
  // Offset of the zero ending a text that starts at c + at, or 0 when none.
  auto textEnd = [&](size_t at) -> size_t {
    if (at >= left) return 0;
    const void* zero = std::memchr(c + at, 0, left - at);
    return zero != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - c) : 0;
  };

  const uint8_t command = c[0];
  if (command < kNoteCount || command == kCmdRest) {
    if (left < 3) return broken();
    bool tied = voice.tie;
    NoteOn(v, command < kNoteCount ? command : kRestNote, tied);
    if (!tied) voice.lfoDelayLeft = voice.lfoDelay;
    voice.tie = false;
    voice.nextTime = tickCount_ + 2 * int64_t{u16(1)};
    pos += 3;
    return true;
  }
  switch (command) {
    case kCmdVolume:
    case kCmdEnvSpeed:
    case kCmdTone:
    case kCmdEnvelope:
    case kCmdDetune:
    case kCmdOneShot:
    case kCmdVibratoDelay:
    case kCmdLevel: {
      if (left < 2) return broken();
      const uint8_t b = c[1];
      pos += 2;
      switch (command) {
        case kCmdVolume:
          voice.volume = b;
          break;
        case kCmdEnvSpeed:
          voice.envSpeed = b;
          break;
        case kCmdTone:
          if (b <= kLastSampledTone) SetTone(v, b);
          break;
        case kCmdEnvelope:
          if (b < kEnvelopeCount) voice.envelope = envelopes_[b].data();
          break;
        case kCmdDetune:
          voice.detune = static_cast<int8_t>(b);
          break;
        case kCmdOneShot:
          voice.oneShot = b == 1;
          break;
        case kCmdVibratoDelay:
          voice.lfoDelay = b * 44100;
          break;
        case kCmdLevel:
          voice.level = b;
          break;
      }
      return true;
    }
    case kCmdTempo:
      if (left < 3) return broken();
      tempo_ = static_cast<int32_t>(u16(1));
      pos += 3;
      return true;
    case kCmdJump: {
      if (left < 5) return broken();
      int32_t offset = static_cast<int32_t>(u16(1) | (u16(3) << 16));
      int64_t target = static_cast<int64_t>(pos) + offset;
      // A jump out of the stream stops the voice on the jump.
      if (target < 0 || target >= static_cast<int64_t>(s.size())) return broken();
      pos = static_cast<size_t>(target);
      if (++jumps >= 2) StopVoice(v);
      return true;
    }
    case kCmdTie:
      voice.tie = true;
      pos += 1;
      return true;
    case kCmdPortamento: {
      if (left < 5) return broken();
      const int from = c[1];
      const int to = c[2];
      const int64_t length = 2 * int64_t{u16(3)};
      if (from < kNoteCount && to < kNoteCount) {
        Portamento(v, from, to, voice.tie);
        voice.portaLength = static_cast<int32_t>(length);
      }
      voice.tie = false;
      voice.nextTime = tickCount_ + length;
      pos += 5;
      return true;
    }
    case kCmdSync:
      pos += 1;
      EnterSync(v);
      return true;
    case kCmdText1:
    case kCmdText2: {
      size_t end = textEnd(1);
      if (end == 0) return broken();
      pos += end + 1;
      return true;
    }
    case kCmdNop:
      pos += 1;
      return true;
    case kCmdWaveform:
    case kCmdEnvelopeTable: {
      if (left < 2 + 32) return broken();
      const uint8_t index = c[1];
      if (command == kCmdWaveform && index < kWaveformCount) {
        std::memcpy(waveforms_[index].data(), c + 2, kWaveformLength);
      } else if (command == kCmdEnvelopeTable && index < kEnvelopeCount) {
        for (int j = 0; j < kEnvelopeLength; ++j) {
          envelopes_[index][j] = std::min<uint8_t>(c[2 + j], 15);
        }
      }
      pos += 2 + 32;
      return true;
    }
    case kCmdVibrato:
      if (left < 4) return broken();
      voice.lfoRestart = c[1] != 0;
      voice.lfoRate = static_cast<int8_t>(c[2]) * 65536;
      voice.lfoDepth = static_cast<int8_t>(c[3]);
      voice.lfoDelay = 0;
      pos += 4;
      return true;
    case kCmdSampledTone: {
      size_t end = textEnd(1);
      if (end == 0 || end + 1 >= left) return broken();
      std::string name(reinterpret_cast<const char*>(c + 1), end - 1);
      const int tone = c[end + 1];
      pos += end + 2;
      if (tone >= kFirstSampledTone && tone <= kLastSampledTone) LoadSampledTone(name, tone);
      return true;
    }
    case kCmdEnd:
      StopVoice(v);
      return true;
    default:
      pos += 1;
      StopVoice(v);
      return true;
  }
}

}  // namespace lumov
