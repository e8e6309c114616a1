/*
 * Builds the sequencer on a real or virtual audio device, drives its ticks and takes everything
 * down again. Open comes first, then LoadToneTable and StartUp; afterwards AdvanceDevice moves
 * virtual playback along the clock, while Tick and Timer drive the sequencer. Close ends it all
 * and also runs from the destructor.
 */
#include "host/sound_host.h"

#include "host/audio_output.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/virtual_audio_device.h"
#include "platform/audio/wave_file_writer.h"
#include "platform/core/clock.h"
#include "sound/kernel_sequencer.h"
#include "sound/midi_music.h"
#include "sound/varonel.h"

namespace lumov {

TSoundHost::TSoundHost() = default;

TSoundHost::~TSoundHost() {
  std::string error;
  // A destructor cannot report a failed recording, so callers that need the result call Close
  // themselves.
  Close(error);
}

bool TSoundHost::Open(const TSoundHostOptions& options, std::string& error) {
  std::unique_ptr<TAudioDevice> device;
  // Recording forces the virtual device, even where sound output was wanted.
  if (options.virtualDevice || !options.recordPath.empty()) {
    auto virtualDevice = std::make_unique<TVirtualAudioDevice>();
    // The plain pointer is taken before the move, because the sequencer will own the device.
    virtualDevice_ = virtualDevice.get();
    device = std::move(virtualDevice);
  } else {
    device = CreateAudioOutput(CreateSdlAudioDevice());
  }
  if (!options.recordPath.empty()) {
    recording_ = std::make_unique<TWaveFileWriter>();
    if (!recording_->Open(options.recordPath, error)) {
      recording_.reset();
      return false;
    }
    virtualDevice_->SetSink(recording_.get());
  }
  // Zero point of the virtual device's time; AdvanceDevice counts from here.
  startNs_ = ClockCounter();
  sequencer_ = std::make_unique<TVaronel>(std::move(device));
  SetKernelSequencer(sequencer_.get());
  // MIDI plays on a device of its own only where there is sound output;
  // otherwise it is mixed into what the virtual device plays (and records).
  SetMidiOnDevice(!virtualDevice_);
  if (virtualDevice_) virtualDevice_->SetMixSource(&MidiMixSource());
  return true;
}

void TSoundHost::LoadToneTable(const std::string& hostPath) {
  if (sequencer_) sequencer_->LoadToneTable(hostPath);
}

void TSoundHost::StartUp() {
  if (!sequencer_) return;
  StartKernelSequencerTimer();
  lastTimerTick_ = ClockMilliseconds();
  sequencer_->Play();
  sequencer_->Enable(false);
}

void TSoundHost::AdvanceDevice() {
  // Nanoseconds to milliseconds: 50,000,000 ns after Open asks for playback up to 50 ms.
  if (virtualDevice_)
    virtualDevice_->AdvanceToMilliseconds((ClockCounter() - startNs_) / 1'000'000);
}

void TSoundHost::Tick() {
  if (sequencer_) sequencer_->Tick();
}

void TSoundHost::Timer() {
  if (!sequencer_ || !KernelSequencerTimerRunning()) return;
  uint32_t now = ClockMilliseconds();
  // Unsigned subtraction survives the counter's wrap: from 4294967290 to 10 gives 16.
  if (now - lastTimerTick_ < static_cast<uint32_t>(sequencer_->Interval())) return;
  lastTimerTick_ = now;
  sequencer_->Tick();
}

bool TSoundHost::Close(std::string& error) {
  ExitMidi();
  if (sequencer_) {
    // Cleared before the sequencer is destroyed, so the kernel keeps no dangling pointer; another
    // sequencer set meanwhile is left alone.
    if (KernelSequencer() == sequencer_.get()) SetKernelSequencer(nullptr);
    // The device goes with the sequencer, before the writer that serves as its sink.
    sequencer_.reset();
  }
  virtualDevice_ = nullptr;
  bool ok = true;
  if (recording_) {
    if (!recording_->Close()) {
      error = "the recording could not be written completely";
      ok = false;
    }
    recording_.reset();
  }
  return ok;
}

}  // namespace lumov
