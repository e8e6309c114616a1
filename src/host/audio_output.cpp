/*
 * Wraps the real audio device and latches its first failed Open: that result is kept and handed
 * back on later Opens, while the other calls pass straight through to the inner device.
 */
#include "host/audio_output.h"

#include "runtime/vm/console_port.h"

namespace lumov {
namespace {

// Shared by every output in the process and never cleared, so it stays true after one output
// fails.
bool deviceMissing = false;

// A warning: standard error and the log.
void ReportToUser(const char* text) {
  ConsoleWarning(text);
}

class TAudioOutput final : public TAudioDevice {
 public:
  // A null report is replaced here, so Open can call report_ unchecked.
  TAudioOutput(std::unique_ptr<TAudioDevice> inner, void (*report)(const char*))
      : inner_(std::move(inner)), report_(report ? report : ReportToUser) {}

  TAudioResult Open(const int16_t* ring, int32_t ringLength, uint32_t loopCount) override {
    // Returns before inner_ and report_ are reached, which keeps the report to one per output.
    if (failed_) return failure_;
    TAudioResult result = inner_->Open(ring, ringLength, loopCount);
    if (result.error != TAudioError::kNone) {
      failed_ = true;
      failure_ = result;
      deviceMissing = true;
      report_(kNoAudioDeviceText);
    }
    return result;
  }
  void Close() override { inner_->Close(); }
  bool IsOpen() const override { return inner_->IsOpen(); }
  int64_t Position() const override { return inner_->Position(); }

 private:
  std::unique_ptr<TAudioDevice> inner_;
  void (*report_)(const char*);
  bool failed_ = false;
  // Meaningful only once failed_ is true.
  TAudioResult failure_;
};

}  // namespace

bool AudioDeviceMissing() {
  return deviceMissing;
}

std::unique_ptr<TAudioDevice> CreateAudioOutput(std::unique_ptr<TAudioDevice> inner,
                                                void (*report)(const char* text)) {
  return std::make_unique<TAudioOutput>(std::move(inner), report);
}

}  // namespace lumov
