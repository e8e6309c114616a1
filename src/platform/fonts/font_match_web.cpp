// Font faces in the browser: no font configuration exists there, so the page
// bundles the two IPA Gothic faces the native build matches (proportional and
// fixed) under kWebFontFolder; the proportional faces and their Windows names
// take the proportional file, every other face the fixed one, as the native
// fallback does.
#include <map>
#include <tuple>

#include "platform/core/ascii_case.h"
#include "platform/fonts/font_match.h"

namespace lumov {
namespace {

constexpr const char* kWebFontFolder = "/fonts/";

const char* const kProportionalFaces[] = {
    "IPAPGothic",
    "\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF",
    "\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0\xE6\x98\x8E\xE6\x9C\x9D",
    "MS PGothic",
    "MS UI Gothic",
    "MS PMincho",
};

TFontFace Match(const std::string& face) {
  std::string family = face.empty() ? kDefaultFontFamily : face;
  bool proportional = false;
  for (const char* name : kProportionalFaces) {
    if (SameIgnoringAsciiCase(family, name)) proportional = true;
  }
  TFontFace result;
  result.file = std::string(kWebFontFolder) + (proportional ? "ipagp.ttf" : "ipag.ttf");
  result.family = proportional ? "IPAPGothic" : kFallbackFontFamily;
  return result;
}

}  // namespace

const TFontFace& MatchFontFace(std::string_view face, bool /*bold*/, bool /*italic*/) {
  static std::map<std::string, TFontFace> cache;
  std::string key(face);
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, Match(key)).first;
  return it->second;
}

void CloseFontMatching() {
  // Nothing is held: the faces are files of the page's package.
}

}  // namespace lumov
