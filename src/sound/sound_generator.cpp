/*
 * Opens and closes the audio device on the ring and keeps the outcome of the last attempt to open
 * as a code and a text. A requested length reaches the ring only through an open that finds the
 * device closed, so one set during playback waits for the next reopening.
 */
#include "sound/sound_generator.h"

#include <algorithm>

namespace lumov {
namespace {

// The quiet value the ring holds wherever nothing has been rendered.
constexpr int16_t kIdleSample = 128;

int32_t CodeOf(TAudioError error) {
  switch (error) {
    case TAudioError::kNone:
      return kWaveOk;
    case TAudioError::kNoDriver:
      return kWaveNoDriver;
    case TAudioError::kBadDevice:
      return kWaveBadDeviceId;
    case TAudioError::kAllocated:
      return kWaveAllocated;
    case TAudioError::kNoMemory:
      return kWaveNoMemory;
    case TAudioError::kBadFormat:
      return kWaveBadFormat;
    case TAudioError::kNotSupported:
      return kWaveNotSupported;
    case TAudioError::kOther:
      return kWaveOtherError;
  }
  // A value outside the enumerators ends up here.
  return kWaveOtherError;
}

}  // namespace

std::string WaveResultText(int32_t code) {
  switch (code) {
    case kWaveOk:
      return "MMSYSERR_NOERROR";
    case kWaveBadDeviceId:
      return "MMSYSERR_BADDEVICEID";
    case kWaveAllocated:
      return "MMSYSERR_ALLOCATED";
    case kWaveInvalidHandle:
      return "MMSYSERR_INVALHANDLE";
    case kWaveNoDriver:
      return "MMSYSERR_NODRIVER";
    case kWaveNoMemory:
      return "MMSYSERR_NOMEM";
    case kWaveNotSupported:
      return "MMSYSERR_NOTSUPPORTED";
    case kWaveBadFormat:
      return "WAVERR_BADFORMAT";
    case kWaveUnprepared:
      return "WAVERR_UNPREPARED";
    case kWaveSync:
      return "WAVERR_SYNC";
    default:
      // Code 11, for example, gives "MMSYSTEM11".
      return "MMSYSTEM" + std::to_string(code);
  }
}

TSoundGenerator::TSoundGenerator(std::unique_ptr<TAudioDevice> device)
    : device_(std::move(device)) {}

TSoundGenerator::~TSoundGenerator() {
  Close();
}

void TSoundGenerator::SetRequestedLength(int32_t n) {
  // Other lengths are ignored and the earlier one stays. The upper bound keeps the fill in Open
  // within the ring's 65536 samples.
  if (n >= 256 && n < 60000) requestedLength_ = n;
}

void TSoundGenerator::Record(int32_t code, const std::string& text) {
  lastResult_ = code;
  lastErrorText_ = text;
}

void TSoundGenerator::Open() {
  if (isOpen_) return;
  ringLength_ = requestedLength_;
  // Done before the device gets the pointer, so it starts on quiet samples.
  std::fill_n(ring_.begin(), ringLength_, kIdleSample);
  TAudioResult result = device_->Open(ring_.data(), ringLength_, kRingLoopCount);
  int32_t code = CodeOf(result.error);
  // Failures we have a name for keep that name; the others carry the
  // device's own description.
  Record(code, code == kWaveOtherError ? result.text : WaveResultText(code));
  if (!result.Ok()) {
    // isOpen_ stays false, so a later Open tries again.
    failed_ = true;
    return;
  }
  failed_ = false;
  isOpen_ = true;
}

void TSoundGenerator::Close() {
  if (isOpen_) {
    // The device is closed before the ring it was given is overwritten.
    device_->Close();
    std::fill_n(ring_.begin(), ringLength_, kIdleSample);
  }
  isOpen_ = false;
}

}  // namespace lumov
