// Fuzzes the MIDI file check, and the synthesizer's own reading of every file
// the check lets through: such a file is played and rendered for a moment.
// Inputs whose first byte is "T" are taken as the events of one track and
// wrapped into a file first, so that many of them pass the check.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/midi/midi_player.h"
#include "sound/midi_file.h"

namespace {

std::string WrapAsTrack(std::string_view events) {
  std::string file("MThd\0\0\0\x06\0\0\0\x01\0\x60MTrk", 18);
  std::string body(events);
  body.append("\0\xFF\x2F\0", 4);
  uint32_t n = static_cast<uint32_t>(body.size());
  for (int shift : {24, 16, 8, 0}) file.push_back(static_cast<char>(n >> shift));
  return file + body;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumov;
  // One player for the whole run, without instruments: the file's events
  // are read and timed all the same.
  static std::unique_ptr<TMidiPlayer> player = CreateMidiPlayer({});
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string file(input);
  if (!input.empty() && input[0] == 'T') file = WrapAsTrack(input.substr(1));
  auto info = CheckMidiFile(file);
  if (!info) return 0;
  if (info->tracks < 1 || info->division <= 0 || info->events < info->tracks) __builtin_trap();
  if (!player->Play(file, false)) __builtin_trap();
  player->Render(4410, nullptr);
  player->Stop();
  return 0;
}
