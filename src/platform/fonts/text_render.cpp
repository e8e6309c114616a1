#include "platform/fonts/text_render.h"

#include <algorithm>
#include <list>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/core/text_codec.h"
#include "platform/fonts/font_match.h"
#include "platform/sdl/sdl_library.h"

namespace lumov {

namespace {

// Points as a Windows canvas takes them: the character height in pixels is
// the point size at 96 pixels per inch, rounded.
int PixelSize(int32_t points) {
  if (points == 0) points = 12;
  const int64_t p = std::abs(int64_t{points});
  return static_cast<int>(std::clamp<int64_t>((p * 96 + 36) / 72, 1, 512));
}

// SDL2_ttf once a font was asked for (the library is loaded then); nullptr
// before, and when it cannot be loaded.
const TTtfLibrary* ttf = nullptr;

// Initialised on first use, and again after CloseFonts.
bool TtfReady() {
  if (ttf == nullptr) ttf = TtfLibrary();
  return ttf != nullptr && (ttf->wasInit() != 0 || ttf->init() == 0);
}

// Rendered coverage of recent texts, so text drawn every frame is rasterised
// once. Each entry is an 8-bit coverage map.
struct TRendered {
  int width = 0, height = 0;
  std::vector<uint8_t> coverage;
};

using TRenderKey = std::pair<TTF_Font*, std::string>;
struct TRenderKeyHash {
  size_t operator()(const TRenderKey& k) const {
    return std::hash<std::string>()(k.second) ^ (std::hash<void*>()(k.first) << 1);
  }
};
// Keyed by the open font: emptied whenever fonts are closed.
std::unordered_map<TRenderKey, TRendered, TRenderKeyHash>& RenderCache() {
  static std::unordered_map<TRenderKey, TRendered, TRenderKeyHash> cache;
  return cache;
}

// The coverage of a text as asked for: face (kernel text), pixel size, style
// bits and the text's own bytes. A text drawn again in the next frame finds
// its coverage here without converting the text, matching the face or
// asking the font for its glyphs again. Emptied with the open fonts.
struct TRequestKey {
  std::string face;
  int pixels = 0;
  int style = 0;
  std::string text;
  friend bool operator==(const TRequestKey&, const TRequestKey&) = default;
};
struct TRequestKeyHash {
  size_t operator()(const TRequestKey& k) const {
    size_t h = std::hash<std::string>()(k.text);
    h ^= std::hash<std::string>()(k.face) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h ^ (static_cast<size_t>(k.pixels) << 8) ^ static_cast<size_t>(k.style);
  }
};
std::unordered_map<TRequestKey, TRendered, TRequestKeyHash>& RequestCache() {
  static std::unordered_map<TRequestKey, TRendered, TRequestKeyHash> cache;
  return cache;
}

// Open fonts by file, index, pixel size and style. Kept small: a game uses a
// handful of faces and sizes.
using TOpenFonts = std::map<std::tuple<std::string, int, int, int>, TTF_Font*>;
TOpenFonts& OpenFonts() {
  static TOpenFonts fonts;
  return fonts;
}

void CloseOpenFonts() {
  for (auto& [k, f] : OpenFonts()) {
    if (f != nullptr) ttf->closeFont(f);
  }
  OpenFonts().clear();
  RenderCache().clear();
  RequestCache().clear();
}

TTF_Font* OpenFont(const TFontFace& face, int pixels, int style) {
  TOpenFonts& fonts = OpenFonts();
  if (face.file.empty() || !TtfReady()) return nullptr;
  auto key = std::make_tuple(face.file, face.index, pixels, style);
  auto it = fonts.find(key);
  if (it != fonts.end()) return it->second;
  if (fonts.size() >= 64) CloseOpenFonts();
  TTF_Font* font = ttf->openFontIndex(face.file.c_str(), pixels, face.index);
  if (font != nullptr) ttf->setFontStyle(font, style);
  fonts.emplace(key, font);
  return font;
}

bool ProvidesAll(TTF_Font* font, const std::string& utf8) {
  size_t i = 0;
  while (i < utf8.size()) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    uint32_t cp;
    int len;
    if (c < 0x80) {
      cp = c, len = 1;
    } else if ((c >> 5) == 6) {
      cp = c & 0x1F, len = 2;
    } else if ((c >> 4) == 14) {
      cp = c & 0x0F, len = 3;
    } else {
      cp = c & 0x07, len = 4;
    }
    for (int k = 1; k < len && i + k < utf8.size(); ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    i += len;
    if (cp >= 0x20 && !ttf->glyphIsProvided32(font, cp)) return false;
  }
  return true;
}

// The font for a request and a text: the requested face, or the fallback
// face when that face lacks one of the text's glyphs.
TTF_Font* FontFor(const TFontRequest& request, const std::string& utf8) {
  const bool bold = request.bold;
  const bool italic = request.italic;
  const int pixels = PixelSize(request.points);
  auto styleFor = [&](const TFontFace& f) {
    int style = 0;
    if (bold && !f.hasBold) style |= TTF_STYLE_BOLD;
    if (italic && !f.hasItalic) style |= TTF_STYLE_ITALIC;
    if (request.underline) style |= TTF_STYLE_UNDERLINE;
    return style;
  };
  const TFontFace& face = MatchFontFace(Cp932ToUtf8(request.face), bold, italic);
  TTF_Font* font = OpenFont(face, pixels, styleFor(face));
  if (font != nullptr && ProvidesAll(font, utf8)) return font;
  const TFontFace& fallback = MatchFontFace(kFallbackFontFamily, bold, italic);
  TTF_Font* other = OpenFont(fallback, pixels, styleFor(fallback));
  // Opening the fallback may have closed every other font: look the face up
  // again rather than keep its pointer.
  return other != nullptr ? other : OpenFont(face, pixels, styleFor(face));
}

const TRendered* Render(TTF_Font* font, const std::string& utf8) {
  auto& cache = RenderCache();
  TRenderKey key{font, utf8};
  auto it = cache.find(key);
  if (it != cache.end()) return &it->second;
  if (cache.size() >= 512) cache.clear();
  TRendered r;
  SDL_Color white{255, 255, 255, 255};
  const TSdlLibrary& sdl = *SdlLibrary();  // loaded with SDL2_ttf
  SDL_Surface* s = ttf->renderUtf8Blended(font, utf8.c_str(), white);
  if (s != nullptr) {
    SDL_Surface* argb = sdl.convertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    sdl.freeSurface(s);
    if (argb != nullptr) {
      r.width = argb->w;
      r.height = argb->h;
      r.coverage.resize(static_cast<size_t>(r.width) * r.height);
      sdl.lockSurface(argb);
      for (int y = 0; y < r.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch);
        for (int x = 0; x < r.width; ++x) {
          r.coverage[static_cast<size_t>(y) * r.width + x] = static_cast<uint8_t>(row[x] >> 24);
        }
      }
      sdl.unlockSurface(argb);
      sdl.freeSurface(argb);
    }
  }
  return &cache.emplace(std::move(key), std::move(r)).first->second;
}

}  // namespace

bool MeasureText(const TFontRequest& request, std::string_view text, int32_t& width,
                 int32_t& height) {
  const std::string utf8 = Cp932ToUtf8(text);
  TTF_Font* font = FontFor(request, utf8);
  if (font == nullptr) return false;
  if (utf8.empty()) {
    width = 0;
    height = ttf->fontHeight(font);
    return true;
  }
  int w = 0, h = 0;
  if (ttf->sizeUtf8(font, utf8.c_str(), &w, &h) != 0) return false;
  width = w;
  height = h;
  return true;
}

TTextCoverage RenderTextCoverage(const TFontRequest& request, std::string_view text) {
  if (text.empty()) return {};
  TRequestKey key{std::string(request.face), PixelSize(request.points),
                  (request.bold ? 1 : 0) | (request.italic ? 2 : 0) | (request.underline ? 4 : 0),
                  std::string(text)};
  auto& known = RequestCache();
  auto it = known.find(key);
  if (it == known.end()) {
    const std::string utf8 = Cp932ToUtf8(text);
    TTF_Font* font = FontFor(request, utf8);
    if (font == nullptr) return {};
    const TRendered* r = Render(font, utf8);
    if (r == nullptr) return {};
    if (known.size() >= 512) known.clear();
    it = known.emplace(std::move(key), *r).first;
  }
  const TRendered& r = it->second;
  if (r.width == 0) return {};
  return {r.width, r.height, r.coverage.data()};
}

void CloseFonts() {
  CloseOpenFonts();
  if (ttf != nullptr && ttf->wasInit() != 0) ttf->quit();
  CloseFontMatching();
}

}  // namespace lumov
