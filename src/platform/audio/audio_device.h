// The one audio output of the kernel: a ring of signed 16-bit mono samples at
// 44100 Hz that the device plays round and round, and a play position counted
// in samples since the open (it keeps counting across the ring's turns).
//
// The sound layer owns the ring and writes into it ahead of the play position;
// the device only reads it. Nothing is queued and nothing is locked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace lumov {

inline constexpr int32_t kAudioSampleRate = 44100;

// Why an open failed, in the device's own terms; the sound layer turns it into
// the result codes and texts it reports.
enum class TAudioError {
  kNone,
  kNoDriver,   // no audio driver could be started
  kBadDevice,  // no output device to open
  kAllocated,  // the device is busy
  kNoMemory,
  kBadFormat,  // the device cannot play 44100 Hz 16-bit mono
  kNotSupported,
  kOther,  // see text
};

struct TAudioResult {
  TAudioError error = TAudioError::kNone;
  std::string text;  // the backend's own description of the failure
  bool Ok() const { return error == TAudioError::kNone; }
};

class TAudioDevice {
 public:
  virtual ~TAudioDevice() = default;

  // Starts playing ring[0 .. ringLength) endlessly, loopCount turns at most
  // (then the device falls silent and its position stops). The ring must stay
  // valid until Close. Opening an open device closes it first.
  virtual TAudioResult Open(const int16_t* ring, int32_t ringLength, uint32_t loopCount) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // Samples played since the open; 0 while closed.
  virtual int64_t Position() const = 0;
};

// The SDL2 backend: the audio callback copies from the ring and counts what it
// has played. Never used by headless runs.
std::unique_ptr<TAudioDevice> CreateSdlAudioDevice();

}  // namespace lumov
