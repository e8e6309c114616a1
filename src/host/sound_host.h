// The host's sequencer: one TVaronel on the audio device, or on the virtual
// device (headless runs, recordings) whose clock follows the kernel clock, so
// that what a recording holds depends only on the frames run. It is made the
// kernel sequencer (sound/kernel_sequencer.h) and is ticked by the console,
// the frame loop and its own 50 ms timer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace lumov {

class TVaronel;
class TVirtualAudioDevice;
class TWaveFileWriter;

struct TSoundHostOptions {
  bool virtualDevice = false;  // no audio device: play on the kernel clock
  std::string recordPath;      // host path of a WAVE file; empty: no recording
};

class TSoundHost {
 public:
  TSoundHost();
  ~TSoundHost();  // stops the music, finishes the recording
  TSoundHost(const TSoundHost&) = delete;
  TSoundHost& operator=(const TSoundHost&) = delete;

  // Makes the sequencer and sets it as the kernel's; false with a reason when
  // the recording cannot be created.
  bool Open(const TSoundHostOptions& options, std::string& error);
  void LoadToneTable(const std::string& hostPath);
  // After boot: plays (opening the device) and disables the device again, so
  // that the component is idle with its timer running.
  void StartUp();
  // The virtual device plays what is due up to the clock's time.
  void AdvanceDevice();
  void Tick();
  // Ticks when the timer's interval has passed since its last tick.
  void Timer();
  // Ends the recording; false when writing it failed.
  bool Close(std::string& error);

  TVaronel* Sequencer() { return sequencer_.get(); }

 private:
  std::unique_ptr<TVaronel> sequencer_;
  TVirtualAudioDevice* virtualDevice_ = nullptr;  // owned by the sequencer
  std::unique_ptr<TWaveFileWriter> recording_;
  int64_t startNs_ = 0;
  uint32_t lastTimerTick_ = 0;
};

}  // namespace lumov
