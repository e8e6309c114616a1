// MIDI music in the browser: the web player has no General MIDI synthesizer.
// Playing a MIDI file says so once on the console and plays nothing; the
// kernel's own synthesizer (sequences and sound effects) is unaffected.
#include <cstdio>

#include "platform/midi/midi_player.h"

namespace lumov {
namespace {

constexpr const char* kNoMidiOnWeb = "MIDI music is not available in the web player.\n";

class TWebMidiPlayer final : public TMidiPlayer {
 public:
  bool Play(std::string_view /*fileBytes*/, bool /*loop*/) override {
    static bool told = false;
    if (!told) std::fputs(kNoMidiOnWeb, stderr);
    told = true;
    return false;
  }
  void Stop() override {}
  TMidiStatus Status() const override { return TMidiStatus::kIdle; }
  void Render(int64_t /*count*/, TSampleSink* /*sink*/) override {}
  bool HasSoundFont() const override { return false; }
  bool DeviceFailed() const override { return false; }
};

}  // namespace

std::unique_ptr<TMidiPlayer> CreateMidiPlayer(const TMidiPlayerOptions& /*options*/) {
  return std::make_unique<TWebMidiPlayer>();
}

std::vector<std::string> SystemSoundFontPaths() {
  return {};
}

}  // namespace lumov
