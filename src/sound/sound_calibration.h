// The sound calibration window ("サウンド調整"): the user moves a slider until
// a test buzz is loudest, which sets the latency correction added to reported
// play positions. This is the window's behaviour; the host draws it (a label,
// the slider, an OK button) and calls the handlers. While it is visible the
// frame loop runs no frames: each idle call waits 16 ms and calls IdleStep.
#pragma once

#include <cstdint>

namespace lumov {

class TSoundCalibration {
 public:
  static constexpr int32_t kSliderMin = 0;
  static constexpr int32_t kSliderMax = 10000;
  static constexpr int32_t kSliderStart = 2000;
  static constexpr int32_t kTestLevel = 700;
  static constexpr int32_t kIdleWaitMs = 16;

  // Texts of the window (UTF-8, for the host's tool window).
  static constexpr const char* kCaption = "サウンド調整";
  static constexpr const char* kLabel =
      "スライダーを動かして，音が最も大きくなる場所にあわせてください";
  static constexpr const char* kButton = "OK";

  // Shows the window: opens the synthesizer and starts the buzz at the
  // slider's position.
  void Show();
  // The slider moved (clamped to its range): the buzz follows it.
  void SetPosition(int32_t position);
  // OK: ends the buzz, keeps the offset of the last position, closes.
  void Confirm();
  // While visible: one tick of the sequencer.
  void IdleStep();

  bool Visible() const { return visible_; }
  int32_t Position() const { return position_; }

 private:
  bool visible_ = false;
  int32_t position_ = kSliderStart;
};

// The one calibration window of the kernel.
TSoundCalibration& SoundCalibration();

}  // namespace lumov
