#include "platform/fonts/font_match.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <tuple>

#include "platform/core/ascii_case.h"

namespace lumov {

namespace {

// Windows faces every Japanese game expects, and the installed faces that
// stand in for them.
struct TFaceAlias {
  const char* windowsFace;
  const char* family;
};
constexpr TFaceAlias kFaceAliases[] = {
    {"\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF", "IPAGothic"},
    {"\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF",
     "IPAPGothic"},
    {"\xEF\xBC\xAD\xEF\xBC\xB3 \xE6\x98\x8E\xE6\x9C\x9D", "IPAGothic"},
    {"\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0\xE6\x98\x8E\xE6\x9C\x9D", "IPAPGothic"},
    {"MS Gothic", "IPAGothic"},
    {"MS PGothic", "IPAPGothic"},
    {"MS UI Gothic", "IPAPGothic"},
    {"MS Mincho", "IPAGothic"},
    {"MS PMincho", "IPAPGothic"},
};

TFontFace Match(const std::string& face, bool bold, bool italic) {
  TFontFace result;
  // Initialised on first use, and again after CloseFontMatching.
  if (!FcInit()) return result;
  std::string family = face.empty() ? kDefaultFontFamily : face;
  for (const auto& alias : kFaceAliases) {
    if (SameIgnoringAsciiCase(family, alias.windowsFace)) family = alias.family;
  }
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return result;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // A family that is not installed falls through to the Japanese face rather
  // than to whatever the system's default is.
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kFallbackFontFamily));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult fcResult = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &fcResult);
  FcPatternDestroy(pattern);
  if (match == nullptr) return result;
  FcChar8* file = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
    result.file = reinterpret_cast<const char*>(file);
  }
  FcChar8* matchedFamily = nullptr;
  if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
      matchedFamily != nullptr) {
    result.family = reinterpret_cast<const char*>(matchedFamily);
  }
  int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
  if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) result.index = index;
  // A face without a bold or italic variant comes back with the style asked
  // for, marked to be made up at rendering time (embolden, a slanting
  // matrix). Such a style is not the face's own: the renderer must make it.
  FcBool embolden = FcFalse;
  FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
  FcMatrix* matrix = nullptr;
  const bool slanted = FcPatternGetMatrix(match, FC_MATRIX, 0, &matrix) == FcResultMatch &&
                       matrix != nullptr && matrix->xy != 0;
  if (FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch) {
    result.hasBold = weight >= FC_WEIGHT_DEMIBOLD && !embolden;
  }
  if (FcPatternGetInteger(match, FC_SLANT, 0, &slant) == FcResultMatch) {
    result.hasItalic = slant != FC_SLANT_ROMAN && !slanted;
  }
  FcPatternDestroy(match);
  return result;
}

}  // namespace

void CloseFontMatching() {
  FcFini();
}

const TFontFace& MatchFontFace(std::string_view face, bool bold, bool italic) {
  static std::map<std::tuple<std::string, bool, bool>, TFontFace> cache;
  auto key = std::make_tuple(std::string(face), bold, italic);
  auto it = cache.find(key);
  if (it == cache.end()) {
    it = cache.emplace(key, Match(std::get<0>(key), bold, italic)).first;
  }
  return it->second;
}

}  // namespace lumov
