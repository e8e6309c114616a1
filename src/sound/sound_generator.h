// TSoundGenerator: the one audio output of the system. A single ring of
// samples played by the device in an endless loop; the synthesizer writes new
// samples into the part of the ring that lies ahead of the play position.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/audio_device.h"

namespace lumov {

inline constexpr int32_t kRingCapacity = 65536;
// Turns of the ring before the device stops: about 45 hours at 44100 samples.
inline constexpr uint32_t kRingLoopCount = 163840;
inline constexpr int32_t kDefaultRingLength = 22050;

// Result codes of the device calls, and their names.
inline constexpr int32_t kWaveOk = 0;
inline constexpr int32_t kWaveBadDeviceId = 2;
inline constexpr int32_t kWaveAllocated = 4;
inline constexpr int32_t kWaveInvalidHandle = 5;
inline constexpr int32_t kWaveNoDriver = 6;
inline constexpr int32_t kWaveNoMemory = 7;
inline constexpr int32_t kWaveNotSupported = 8;
inline constexpr int32_t kWaveBadFormat = 32;
inline constexpr int32_t kWaveUnprepared = 34;
inline constexpr int32_t kWaveSync = 35;
// A device failure that has no code of its own; its text is the device's.
inline constexpr int32_t kWaveOtherError = -1;

// "MMSYSERR_NOERROR" ... or "MMSYSTEM" and the code in decimal.
std::string WaveResultText(int32_t code);

class TSoundGenerator {
 public:
  // The device is owned. Headless hosts and tools pass a virtual device.
  explicit TSoundGenerator(std::unique_ptr<TAudioDevice> device);
  virtual ~TSoundGenerator();
  TSoundGenerator(const TSoundGenerator&) = delete;
  TSoundGenerator& operator=(const TSoundGenerator&) = delete;

  // Accepted when 256 ≤ n < 60000; used by the next open.
  void SetRequestedLength(int32_t n);
  int32_t RequestedLength() const { return requestedLength_; }

  // Opens and starts the device when closed; a failure sets Failed().
  virtual void Open();
  void Close();

  // Samples played since the open; 0 while closed.
  int64_t DevicePosition() const { return isOpen_ ? device_->Position() : 0; }

  bool IsOpen() const { return isOpen_; }
  bool Failed() const { return failed_; }
  int32_t LastResult() const { return lastResult_; }
  const std::string& LastErrorText() const { return lastErrorText_; }
  int32_t RingLength() const { return ringLength_; }
  const int16_t* Ring() const { return ring_.data(); }
  TAudioDevice& Device() { return *device_; }

 protected:
  std::array<int16_t, kRingCapacity> ring_{};
  int32_t ringLength_ = kDefaultRingLength;

 private:
  void Record(int32_t code, const std::string& text);

  std::unique_ptr<TAudioDevice> device_;
  int32_t lastResult_ = kWaveOk;
  std::string lastErrorText_;
  int32_t requestedLength_ = kDefaultRingLength;
  bool isOpen_ = false;
  bool failed_ = false;
};

}  // namespace lumov
