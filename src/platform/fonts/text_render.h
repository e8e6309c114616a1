// Text rasterised by SDL2_ttf: the size a text takes in a font and its 8-bit
// coverage map, for the renderer to blend onto a surface. Fonts are matched
// by face name (font_match.h) and kept open, with the coverage of recent
// texts, until CloseFonts.
#pragma once

#include <cstdint>
#include <string_view>

namespace lumov {

struct TFontRequest {
  std::string_view face;  // kernel text (code page 932)
  int32_t points = 8;     // as a Windows canvas takes them; 0 is 12
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

struct TTextCoverage {
  int32_t width = 0;
  int32_t height = 0;
  // width * height bytes, row after row, 0 (empty) ... 255 (covered); valid
  // until the next call into this file. nullptr when nothing could be drawn.
  const uint8_t* coverage = nullptr;
};

// The text (kernel text) in the font: its size; false when no font opens.
// An empty text has width 0 and the font's height.
bool MeasureText(const TFontRequest& font, std::string_view text, int32_t& width, int32_t& height);
TTextCoverage RenderTextCoverage(const TFontRequest& font, std::string_view text);

// Closes every open font, forgets the coverage kept and gives back the font
// libraries' own state; the next text opens what it needs again. The player
// and the tools call it at shutdown, so nothing of the fonts outlives them.
void CloseFonts();

}  // namespace lumov
