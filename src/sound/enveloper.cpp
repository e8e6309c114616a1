/*
 * Mixes sequenced voices and one-shot sounds into the ring buffer that the audio device plays.
 * Render finds the device position, picks the stretch of ring to fill and has RenderSamples write
 * it sample by sample; there each voice applies its queued events, adds its tone and runs its
 * sequence when its next time comes. Musical time is tickCount_, advanced by the tempo, while
 * event times are compared with a clock in samples. Voices meet at sync points through their
 * states, and waitingVoices_ stays right only if states change through SetState. Waveforms,
 * streams and one-shot data are held by pointer, so their bytes must stay in place while in use.
 */
#include "sound/enveloper.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "sound/sound_files.h"

namespace lumov {
namespace {

// x mod n in 0 .. n − 1, also for negative x.
int32_t Wrap(int64_t x, int32_t n) {
  // The remainder takes the sign of x, so a negative one is moved up by n: -1 with n = 8 gives 7.
  int64_t r = x % n;
  return static_cast<int32_t>(r < 0 ? r + n : r);
}

int16_t Clip16(int64_t v) {
  return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767));
}

bool ValidVoice(int v) {
  return v >= 0 && v < kVoiceCount;
}

}  // namespace

TEnveloper::TEnveloper(std::unique_ptr<TAudioDevice> device) : TSoundGenerator(std::move(device)) {
  // The tables are filled before the voices are pointed at table 0. LoadToneTableBytes later
  // overwrites them in place, so these pointers stay good.
  waveforms_.fill(DefaultWaveform());
  envelopes_.fill(DefaultEnvelope());
  for (TVoice& voice : voices_) {
    voice.waveform = waveforms_[0].data();
    voice.envelope = envelopes_[0].data();
  }
}

void TEnveloper::Open() {
  if (IsOpen()) return;
  TSoundGenerator::Open();
  for (TVoice& voice : voices_) {
    // Old events carry times of the former run and are dropped; each voice goes back to its
    // sequence until QueueEvent drives it again.
    voice.eventRead = voice.eventWrite = 0;
    voice.driven = false;
  }
  writeEnd_ = 0;
  // Tells Render that writeEnd_ does not yet mark the end of an earlier burst.
  justOpened_ = true;
}

int64_t TEnveloper::PlayPosition() const {
  return IsOpen() ? DevicePosition() + playOffset_ : 0;
}

// ---------------------------------------------------------------------------
// Rendering

void TEnveloper::Render() {
  if (!IsOpen()) return;
  const int64_t p = DevicePosition();
  const int32_t n = ringLength_;
  // The test signal takes the place of the whole mix; voices, ticks and one-shot sounds stand
  // still meanwhile.
  if (calibrationLevel_ > 0) {
    WriteTestSignal(p % n);
    return;
  }
  if (justOpened_) {
    // The first burst is a single sample that sets the distance to the play position. With p =
    // 1000 and writeAhead_ = 2000 it writes position 2998 and ends at 2999.
    writeStart_ = p + writeAhead_ - 2;
    writeEnd_ = p + writeAhead_ - 1;
    justOpened_ = false;
  } else {
    // Each burst starts where the last one ended, leaving neither gap nor overlap.
    writeStart_ = writeEnd_;
    // One short of a full turn, because equal start and end positions in the ring mean that there
    // is nothing to write.
    writeEnd_ = p + n - 1;
  }
  // Caps how far ahead of the device the ring is filled. Going on from the example above, p = 1500
  // in a large ring gives positions 2999 to 3499.
  if (writeEnd_ - p > writeAhead_) writeEnd_ = p + writeAhead_;
  // The clock starts at p and not at writeStart_, so events fall due by the device position at the
  // time of the burst.
  RenderSamples(Wrap(writeStart_, n), Wrap(writeEnd_, n), p);
  // Whole ticks are already in tickCount_; only the fraction carries over to the next burst.
  tempoAcc_ %= 120;
  lastBurstPlayPosition_ = PlayPosition();
}

void TEnveloper::RenderSamples(int32_t cursor, int32_t stopAt, int64_t clock) {
  const int32_t n = ringLength_;
  const auto& sine = SineTable();
  // Envelopes and vibrato step on the 2nd, 4th, 6th ... sample of a burst.
  bool step = true;
  while (cursor != stopAt) {
    step = !step;
    int64_t mix = 0;
    for (int v = 0; v < kVoiceCount; ++v) {
      TVoice& voice = voices_[v];
      if (voice.stream.empty()) {
        // Stopping a stopped voice changes only its next time unless some
        // voice waits at a sync (which the stop may release).
        if (voice.state == TVoiceState::kStopped && waitingVoices_ == 0) {
          voice.nextTime = tickCount_ + 1;
        } else {
          StopVoice(v);
        }
      }
      // A driven voice sounds whatever its state, since its pitch and volume come from events.
      if (!voice.driven && voice.state != TVoiceState::kPlaying) continue;

      // The loop stops at the first event that is not due, so an event queued behind a later one
      // waits for it.
      while (voice.eventRead != voice.eventWrite && voice.events[voice.eventRead].time <= clock) {
        const TSoundEvent& e = voice.events[voice.eventRead];
        if (e.type == 1) {
          voice.phaseStep = e.value;
        } else if (e.type == 2) {
          voice.volume = static_cast<uint16_t>(e.value);
        }
        voice.eventRead = (voice.eventRead + 1) % kEventRingSize;
      }

      uint64_t amplitude;
      if (voice.driven) {
        // Events give the finished loudness; envelope and level do not apply.
        amplitude = voice.volume;
      } else if (voice.rest) {
        amplitude = 0;
      } else {
        // The upper 5 bits of the 16-bit position pick one of 32 envelope steps.
        amplitude = uint64_t{voice.envelope[voice.envPos >> 11]} * voice.volume * voice.level;
      }

      if (amplitude > 0) {
        // A 64-bit shift, so a one-byte sampled tone (shift 0) reads index 0.
        uint64_t s = voice.waveform[uint64_t{voice.phase} >> (32 - voice.shift)];
        // The second term removes the midpoint of the unsigned waveform bytes. At amplitude 4096 a
        // byte of 128 gives 256 - 256 = 0, 255 gives 254 and 0 gives -256.
        mix += static_cast<int64_t>((s * amplitude) >> 11) - static_cast<int64_t>(amplitude >> 4);
        if (!voice.oneShot) {
          voice.phase += static_cast<uint32_t>(voice.phaseStep);
        } else {
          // Play the table once, then hold just before the wrap.
          int64_t signedPhase = static_cast<int32_t>(voice.phase);
          // Read as signed, the second half of the table runs from the most negative number up
          // towards 0. The phase stops once it is within two steps of 0: with a step of 2^24 it
          // holds at 0xFE000000.
          if (signedPhase >= 0 || signedPhase < -2 * int64_t{voice.phaseStep}) {
            voice.phase += static_cast<uint32_t>(voice.phaseStep);
          }
        }
        if (voice.lfoRate != 0) {
          if (voice.lfoDelayLeft > 0) {
            // The delay is counted in units of 1/120 tick, the same scale as tempoAcc_, so its
            // length follows the tempo.
            voice.lfoDelayLeft -= tempo_;
          } else {
            // The wobble is proportional to phaseStep, which keeps the vibrato equally wide at low
            // and high pitches. It moves the phase and leaves phaseStep alone, so the pitch does
            // not drift.
            int64_t wobble = int64_t{sine[voice.lfoPhase >> 21]} * (voice.phaseStep / 512) *
                             voice.lfoDepth / 256;
            voice.phase += static_cast<uint32_t>(wobble);
            if (step) voice.lfoPhase += static_cast<uint32_t>(voice.lfoRate);
          }
        }
      }

      // The envelope does not loop: when the next step would pass 65535 it stays where it is.
      if (step && uint32_t{voice.envPos} + voice.envSpeed < 65536) voice.envPos += voice.envSpeed;

      if (voice.portaLength > 0) {
        // Slides in a straight line over the ticks left before the next command. From 1000 to 2000
        // over 10 ticks with 4 left: 200 * 6 + 100 * 4 = 1600.
        int64_t left = voice.nextTime - tickCount_;
        int64_t slide = int64_t{voice.portaEnd / voice.portaLength} * (voice.portaLength - left) +
                        int64_t{voice.portaStart / voice.portaLength} * left;
        voice.phaseStep = static_cast<int32_t>(static_cast<uint32_t>(slide));
      }

      // Runs after the voice was mixed, so what the sequence changes is heard from the next sample
      // on.
      if (voice.nextTime <= tickCount_) RunSequence(v);
    }

    // Adds the whole ticks crossed by this sample. At tempo 50 the sum goes 50, 100, 150, and the
    // third sample brings the first tick.
    tickCount_ += (tempoAcc_ + tempo_) / 120 - tempoAcc_ / 120;
    tempoAcc_ += tempo_;

    for (int i = 1; i < kOneShotSlots; ++i) {
      TOneShot& shot = oneShots_[i];
      if (shot.remaining <= 0) continue;
      // One-shot data are unsigned bytes with silence at 128.
      mix += (int64_t{*shot.data} - 128) * shot.volume;
      --shot.remaining;
      ++shot.data;
    }

    // 256 is full volume and skips the scaling; 128 halves the mix.
    if (masterVolume_ < 256) {
      // Both bounds keep every clipped result as it is and the product in range.
      int64_t bounded = std::clamp<int64_t>(mix, -(int64_t{1} << 32), int64_t{1} << 32);
      int64_t volume = std::max<int64_t>(masterVolume_, -(int64_t{1} << 24));
      mix = bounded * volume / 256;
    }
    ring_[cursor] = Clip16(mix);
    cursor = cursor + 1 == n ? 0 : cursor + 1;
    ++clock;
  }
}

// A 441 Hz buzz over the whole ring whose loudness peaks playOffset samples
// after the reported play position.
void TEnveloper::WriteTestSignal(int64_t ringPos) {
  const int32_t n = ringLength_;
  const int64_t level = calibrationLevel_;
  // The sum may lie beyond the end of the ring, or before its start for a negative offset.
  const int32_t peak = Wrap(ringPos + playOffset_ + n, n);
  for (int32_t i = 0; i < n; ++i) {
    // The distance is measured the shorter way round. With n = 8000 and the peak at 100, i = 7900
    // gives 7800, which becomes -200.
    int64_t c = i - peak;
    if (c < -(n / 2)) {
      c += n;
    } else if (c > n / 2 - 1) {
      c -= n;
    }
    int64_t distance = c < 0 ? -c : c;
    int64_t value = 0;
    // The level is the half-width of the bump in samples: the value is 20000 at the peak and falls
    // to 0 at that distance. The first 50 of each 100 samples carry it, which makes the buzz.
    if (i % 100 < 50 && distance < level) value = (level - distance) * 20000 / level;
    ring_[i] = Clip16(value);
  }
}

// ---------------------------------------------------------------------------
// Voices

void TEnveloper::StartVoice(int v, std::span<const uint8_t> stream) {
  if (!ValidVoice(v)) return;
  TVoice& voice = voices_[v];
  // Only the view is kept, so the stream's bytes must outlive the voice's use of them, until
  // DetachStreams or another start.
  voice.stream = stream;
  voice.streamPos = 0;
  SetState(voice, TVoiceState::kPlaying);
  voice.nextTime = tickCount_;
}

void TEnveloper::SetState(TVoice& voice, TVoiceState state) {
  // Adds 1 on entering the waiting state and takes 1 off on leaving it; the old state must still
  // be in place here.
  waitingVoices_ += (state == TVoiceState::kWaiting) - (voice.state == TVoiceState::kWaiting);
  voice.state = state;
}

void TEnveloper::EnterSync(int v) {
  TVoice& voice = voices_[v];
  SetState(voice, TVoiceState::kWaiting);
  voice.nextTime = tickCount_ + 1;
  // One voice still playing keeps the others waiting; its own sync or stop comes through here
  // again and repeats the test.
  for (const TVoice& other : voices_) {
    if (other.state == TVoiceState::kPlaying) return;
  }
  // Every voice has arrived (or stopped): all go on together.
  for (TVoice& other : voices_) {
    if (other.state == TVoiceState::kWaiting) {
      SetState(other, TVoiceState::kPlaying);
      other.nextTime = tickCount_ + 1;
    }
  }
}

void TEnveloper::StopVoice(int v) {
  if (!ValidVoice(v)) return;
  // A stop counts as an arrival, so stopping the last playing voice releases those that wait. This
  // may set the voice itself playing again, which is why the stopped state is written afterwards.
  EnterSync(v);
  SetState(voices_[v], TVoiceState::kStopped);
  voices_[v].nextTime = tickCount_ + 1;
}

void TEnveloper::DetachStreams() {
  for (TVoice& voice : voices_) {
    // The states are left alone; the next rendered sample finds the empty stream and stops the
    // voice.
    voice.stream = {};
    voice.streamPos = 0;
  }
}

bool TEnveloper::AllVoicesStopped() const {
  return std::all_of(voices_.begin(), voices_.end(),
                     [](const TVoice& v) { return v.state == TVoiceState::kStopped; });
}

void TEnveloper::SetTone(int v, int t) {
  if (!ValidVoice(v) || t < 0 || t > kLastSampledTone) return;
  TVoice& voice = voices_[v];
  voice.tone = t;
  if (t < kFirstSampledTone) {
    voice.waveform = waveforms_[t].data();
    // A shift of 5 makes the top 5 bits of the phase the index into a 32-byte waveform, which
    // repeats as the phase wraps.
    voice.shift = 5;
    voice.oneShot = false;
    return;
  }
  const TSampledTone& slot = sampledTones_[t - kFirstSampledTone];
  // With no sample loaded in the slot, the voice keeps its waveform, shift and one-shot flag.
  if (slot.bytes.empty()) return;
  voice.waveform = slot.bytes.data();
  voice.shift = slot.shift;
  voice.oneShot = true;
}

void TEnveloper::NoteOn(int v, int n, bool tied) {
  if (!ValidVoice(v)) return;
  TVoice& voice = voices_[v];
  if (voice.driven) return;
  // A rest only silences the voice; its pitch, phase and envelope position stay for a note that
  // follows.
  if (n == kRestNote) {
    voice.rest = true;
    return;
  }
  if (n < 0 || n >= kNoteCount) return;
  voice.rest = false;
  // A tied note goes on in the same envelope and vibrato, so only the pitch changes.
  if (!tied) {
    voice.envPos = 0;
    if (voice.oneShot) voice.phase = 0;
    if (voice.lfoRestart) voice.lfoPhase = 0;
  }
  const auto& pitch = PitchTable();
  if (voice.tone < kFirstSampledTone) {
    // Detune counts in steps of 1/2048 of the pitch: 16 on a pitch of 2048000 adds 16 * 1000.
    voice.phaseStep = static_cast<int32_t>(pitch[n] + int64_t{voice.detune} * (pitch[n] / 2048));
  } else if (voice.shift >= 2) {
    // Note 36 (C4) plays the sample at one sample per output sample.
    uint32_t perNote = static_cast<uint32_t>((uint64_t{1} << (32 - voice.shift)) /
                                             static_cast<uint32_t>(pitch[36] / 65536));
    // With a shift of 12 one sample is 2^20 of phase, and a note with twice the pitch value of
    // note 36 advances by about two samples each time.
    voice.phaseStep =
        static_cast<int32_t>(static_cast<uint32_t>(int64_t{perNote} * (pitch[n] / 65536)));
  }
  // Ends a running slide, which would otherwise overwrite the new phase step at the next sample.
  voice.portaLength = -1;
}

void TEnveloper::Portamento(int v, int a, int b, bool tied) {
  if (!ValidVoice(v) || a < 0 || a >= kNoteCount || b < 0 || b >= kNoteCount) return;
  TVoice& voice = voices_[v];
  const auto& pitch = PitchTable();
  voice.rest = false;
  // Detune is already worked into both ends, so the slide in RenderSamples only interpolates. The
  // slide's length is not set here.
  voice.portaStart = static_cast<int32_t>(pitch[a] + int64_t{voice.detune} * pitch[a] / 2048);
  voice.portaEnd = static_cast<int32_t>(pitch[b] + int64_t{voice.detune} * pitch[b] / 2048);
  if (!tied) voice.envPos = 0;
}

// ---------------------------------------------------------------------------
// One-shot sounds and events

void TEnveloper::PlayOneShot(const uint8_t* data, int32_t length, int32_t volume) {
  if (data == nullptr) length = 0;
  // Right after the device opened nothing is rendered yet: the first burst
  // runs now, before the sound takes its slot, so that the mix below ends
  // where the next burst begins and no sample of the sound is written over.
  if (IsOpen() && justOpened_) Render();
  // The last slot is the fallback when the others are busy, and a sound still playing there is cut
  // off. Slot 0 is neither searched nor mixed.
  int index = kOneShotSlots - 1;
  for (int i = 1; i < kOneShotSlots - 1; ++i) {
    if (oneShots_[i].remaining <= 0) {
      index = i;
      break;
    }
  }
  TOneShot& shot = oneShots_[index];
  shot = {data, length, volume};
  // On a closed device the sound waits in its slot at full length.
  if (!IsOpen()) return;
  // Mix at once into what is already rendered; later bursts mix the rest.
  const int32_t n = ringLength_;
  int32_t at = Wrap(DevicePosition() + oneShotDelay_, n);
  const int32_t stopAt = Wrap(writeEnd_, n);
  while (shot.remaining > 0 && at != stopAt) {
    // The samples taken here are counted off, so the next burst goes on exactly where this loop
    // stops.
    ring_[at] = Clip16(ring_[at] + (int64_t{*shot.data} - 128) * shot.volume);
    --shot.remaining;
    ++shot.data;
    at = at + 1 == n ? 0 : at + 1;
  }
}

void TEnveloper::CancelOneShots(const uint8_t* begin, size_t size) {
  // Plain comparison of pointers into different arrays has no specified result; std::less_equal
  // gives a total order.
  std::less_equal<const uint8_t*> le;
  for (TOneShot& shot : oneShots_) {
    // The end is included because a sound played out has its pointer just behind its last byte.
    if (shot.data != nullptr && le(begin, shot.data) && le(shot.data, begin + size)) {
      shot = {};
    }
  }
}

void TEnveloper::QueueEvent(int v, int32_t type, int32_t value, int32_t time) {
  if (!ValidVoice(v)) return;
  TVoice& voice = voices_[v];
  // From now on the voice ignores NoteOn and takes pitch and volume from events, until the device
  // is opened anew.
  voice.driven = true;
  voice.events[voice.eventWrite] = {time, type, value};
  // Equal positions mean an empty ring, so it holds one event fewer than its size.
  voice.eventWrite = (voice.eventWrite + 1) % kEventRingSize;
  // A full ring drops its oldest entry rather than all of them.
  if (voice.eventWrite == voice.eventRead) voice.eventRead = (voice.eventRead + 1) % kEventRingSize;
}

// ---------------------------------------------------------------------------
// Tables

bool TEnveloper::LoadToneTable(const std::string& fileName) {
  auto bytes = ReadSoundFile(fileName);
  return bytes && LoadToneTableBytes(*bytes);
}

bool TEnveloper::LoadToneTableBytes(std::string_view bytes) {
  // Checked before anything is copied, so bytes that are too short leave the tables as they were.
  // Surplus bytes are ignored.
  if (bytes.size() < static_cast<size_t>(kToneTableSize)) return false;
  const char* p = bytes.data();
  for (TWaveform& w : waveforms_) {
    std::memcpy(w.data(), p, w.size());
    p += w.size();
  }
  for (TEnvelope& e : envelopes_) {
    std::memcpy(e.data(), p, e.size());
    p += e.size();
  }
  return true;
}

std::span<const uint8_t> TEnveloper::SampledTone(int t) const {
  if (t < kFirstSampledTone || t > kLastSampledTone) return {};
  // A view of the slot's own bytes, good only while the slot keeps them; it is empty for an
  // unfilled slot.
  return sampledTones_[t - kFirstSampledTone].bytes;
}

}  // namespace lumov
