// Without an audio device the player says so once and stops asking.
#include "host/audio_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumov {
namespace {

std::vector<std::string> reports;
void Record(const char* text) {
  reports.emplace_back(text);
}

class TMissingDevice final : public TAudioDevice {
 public:
  // The device is moved into the output, so it counts through a pointer to an int that the test
  // still owns and can read afterwards.
  explicit TMissingDevice(int* opens) : opens_(opens) {}
  TAudioResult Open(const int16_t*, int32_t, uint32_t) override {
    ++*opens_;
    return {TAudioError::kBadDevice, "no such device"};
  }
  void Close() override {}
  bool IsOpen() const override { return false; }
  int64_t Position() const override { return 0; }

 private:
  int* opens_;
};

TEST(AudioOutput, AMissingDeviceIsReportedOnceAndNotTriedAgain) {
  reports.clear();
  int opens = 0;
  auto output = CreateAudioOutput(std::make_unique<TMissingDevice>(&opens), Record);
  int16_t ring[16] = {};
  // The first of the five opens reaches the device and fails; the other four get the same
  // kBadDevice without another call to it, so opens stays at 1 and one report is recorded.
  for (int effect = 0; effect < 5; ++effect) {
    TAudioResult r = output->Open(ring, 16, 1);
    EXPECT_EQ(r.error, TAudioError::kBadDevice);
  }
  EXPECT_EQ(opens, 1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "no audio device; sound is off");
}

}  // namespace
}  // namespace lumov
