// Finding a font file for a face name as Windows games give them. Faces are
// matched by fontconfig; the usual Japanese Windows faces map to the IPA
// faces, and a face that is not installed falls back to IPA Gothic, so code
// page 932 text always has glyphs.
#pragma once

#include <string>
#include <string_view>

namespace lumov {

struct TFontFace {
  std::string file;    // empty when no font could be found at all
  int index = 0;       // face index inside the file
  std::string family;  // the matched family, UTF-8
  bool hasBold = false;
  bool hasItalic = false;
};

// The family used when a face is not installed or lacks a glyph.
constexpr const char* kFallbackFontFamily = "IPAGothic";
// The face a canvas starts with.
constexpr const char* kDefaultFontFamily = "IPAPGothic";

// face is UTF-8; results are cached.
const TFontFace& MatchFontFace(std::string_view face, bool bold, bool italic);
// Gives fontconfig's configuration back (the cached results stay valid); the
// next match that needs fontconfig loads it again.
void CloseFontMatching();

}  // namespace lumov
