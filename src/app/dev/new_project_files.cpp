/*
 * Builds the contents of a small starter game in memory and returns them as name and bytes pairs;
 * writing them to disk is left to the caller. The project, page, script and tune are text
 * constants, while the picture and the sound are computed and encoded here, and the tune is also
 * compiled to its playable form. The texts refer to each other and to the generated files by name,
 * so renaming one means changing the constants and the list in NewProjectFiles together.
 */
#include "app/dev/new_project_files.h"

#include <cmath>
#include <cstdint>

#include "render/image_codec.h"
#include "resources/markup/markup.h"
#include "sound/mml/mml_compiler.h"

namespace lumov {
namespace {

// The mainPage value must equal the name of the page entry. @TITLE@ stands inside a quoted
// attribute and is replaced when the file list is built.
constexpr const char* kProject =
    "<resourcelist name=\"project\">\n"
    " <resourcelist name=\"pages\">\n"
    "<page name=\"main\" src=\"main.cmml\"/>\n"
    " </resourcelist>\n"
    " <resourcelist name=\"params\">\n"
    "  <param name=\"title\" value=\"@TITLE@\"/>\n"
    "  <param name=\"version\" value=\"1.0\"/>\n"
    "  <param name=\"mainPage\" value=\"main\"/>\n"
    " </resourcelist>\n"
    "</resourcelist>\n";

// The class name Player ties the generator to the class entry, and $pat_player is the name the
// script draws with. The start position 400, 300 is the middle of the range the script allows: (16
// + 784) / 2 and (16 + 584) / 2.
constexpr const char* kPage =
    "<resourcelist name=\"main\">\n"
    " <resourcelist name=\"classes\">\n"
    "  <class name=\"Player\" src=\"Player.lumov\" category=\"game\"/>\n"
    " </resourcelist>\n"
    " <resourcelist name=\"patterns\">\n"
    "  <cpattern name=\"$pat_player\" src=\"player.png\"/>\n"
    " </resourcelist>\n"
    " <resourcelist name=\"global\">\n"
    "  <globalvalue name=\"$bgcolor\" value=\"4202528\"/>\n"
    " </resourcelist>\n"
    " <resourcelist name=\"gen\">\n"
    "<generator className=\"Player\" name=\"$player\" inst_x=\"400\" inst_y=\"300\"/>\n"
    " </resourcelist>\n"
    "</resourcelist>\n";

// onGenerate sets speed and $blip, which action uses later. The limits leave 16 pixels, half the
// width of the 32-pixel face, at each side of an 800 by 600 area.
constexpr const char* kPlayer =
    "// The player: the arrow keys move it and Space plays a sound. The tune\n"
    "// starts with the page.\n"
    "extends Char;\n"
    "\n"
    "function onGenerate() {\n"
    "  speed = 4;\n"
    "  $blip = new SoundEffect(\"blip.wav\");\n"
    "  $bgm = new BGM();\n"
    "  $bgm.play(\"tune.vnl\");\n"
    "}\n"
    "\n"
    "function action() {\n"
    "  if (getkey(37)) x -= speed;  // left\n"
    "  if (getkey(39)) x += speed;  // right\n"
    "  if (getkey(38)) y -= speed;  // up\n"
    "  if (getkey(40)) y += speed;  // down\n"
    "  if (getkey(32) == 1) $blip.play();  // Space, on the frame it goes down\n"
    "  if (x < 16) x = 16;\n"
    "  if (x > 784) x = 784;\n"
    "  if (y < 16) y = 16;\n"
    "  if (y > 584) y = 584;\n"
    "}\n"
    "\n"
    "function draw() {\n"
    "  drawPattern(x, y, $pat_player, 0, 0);\n"
    "  drawText(10, 10, \"Arrow keys move, Space plays a sound\", 16777215, 14, 1);\n"
    "}\n";

// Compile it again after a change: lumov-dev mml tune.mml tune.vnl
constexpr const char* kTune =
    "; The page's tune. After a change, compile it again:\n"
    ";   lumov-dev mml tune.mml tune.vnl\n"
    "A t132 @e2 v9 o4 l8 L [c e g >c< g e]2 [d f a >d< a f]2\n"
    "B @16 v12 o2 l2 L [c g c]1 [d a d]1\n";

// A 32 x 32 face in a one-pixel frame on a white background: the frame's black
// is the transparent colour of the pattern it encloses.
std::string PlayerPicture() {
  // The frame runs from 1 to 34 and encloses pixels 2 to 33, which leaves one white line before it
  // and three after it.
  constexpr int kSize = 38;  // the cutter wants background right of and below the frame
  auto surface = TSurface::Create(kSize, kSize);
  surface->Fill(0xFFFFFF);
  for (int i = 1; i <= 34; ++i) {
    for (int edge : {1, 34}) {
      surface->SetPixel(i, edge, 0);
      surface->SetPixel(edge, i, 0);
    }
  }
  for (int y = 2; y < 34; ++y) {
    for (int x = 2; x < 34; ++x) {
      // 17.5 is the centre of pixels 2 to 33, so the distances are symmetric. Later tests paint
      // over earlier ones: the disc, its darker rim between radius 13 and 15.5, then the features.
      // The eyes cover rows 11 to 16 and the mouth rows 23 to 25.
      const double dx = x - 17.5, dy = y - 17.5;
      uint32_t pixel = 0;  // transparent
      if (dx * dx + dy * dy < 15.5 * 15.5) pixel = 0xFFCC33;
      if (dx * dx + dy * dy < 15.5 * 15.5 && dx * dx + dy * dy > 13 * 13) pixel = 0xCC8800;
      const bool eye = (std::abs(dx + 5) < 2 || std::abs(dx - 5) < 2) && dy > -7 && dy < -1;
      const bool mouth = dy > 5 && dy < 8 && std::abs(dx) < 7;
      // The dark colour must differ from 0, or the eyes and mouth would be transparent like the
      // corners outside the disc.
      if (eye || mouth) pixel = 0x402010;
      surface->SetPixel(x, y, pixel);
    }
  }
  return EncodePng(*surface);
}

// A short rising blip, 8-bit mono at 44100 samples a second.
std::string BlipSound() {
  // A tenth of a second, 4410 samples. The count is even, so the data chunk needs no padding byte.
  constexpr int kRate = 44100, kCount = kRate / 10;
  std::string data;
  for (int i = 0; i < kCount; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // The level falls from 90 to about 7 at the end. Around the middle value 128 the samples stay
    // within 38 to 218, so the cast to a byte cannot wrap.
    const double level = 90 * std::exp(-t * 25);
    // The pitch is the slope of the phase, 660 * (1 + 6t), and so rises from 660 Hz to 1056 Hz
    // over the tenth of a second.
    const double phase = 2 * 3.14159265358979 * 660 * t * (1 + 3 * t);
    data.push_back(
        static_cast<char>(static_cast<uint8_t>(128 + std::lround(level * std::sin(phase)))));
  }
  std::string out;
  auto u32 = [&](uint32_t v) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>(v >> 8 * k));
  };
  auto u16 = [&](uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
  };
  out += "RIFF";
  // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the format chunk, 8 for the
  // data chunk's header and then the samples, here 36 + 4410 = 4446.
  u32(36 + static_cast<uint32_t>(data.size()));
  out += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kRate);
  u32(kRate);  // bytes a second
  u16(1);      // block size
  u16(8);      // bits a sample
  out += "data";
  u32(static_cast<uint32_t>(data.size()));
  return out + data;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, from.size(), to);
  return text;
}

}  // namespace

std::vector<TProjectFile> NewProjectFiles(const std::string& title) {
  TMmlSong song;
  TMmlError error;
  std::string tune;
  // If the tune does not compile, its bytes stay empty and the entry is still returned; RunNew
  // takes an empty file as a failure.
  if (CompileMml(kTune, song, error)) tune = VnlFileBytes(song);
  return {
      {"default.lumovprj", Replace(kProject, "@TITLE@", EscapeValue(title))},
      {"main.cmml", kPage},
      {"Player.lumov", kPlayer},
      {"player.png", PlayerPicture()},
      {"blip.wav", BlipSound()},
      {"tune.mml", kTune},
      {"tune.vnl", tune},
  };
}

}  // namespace lumov
