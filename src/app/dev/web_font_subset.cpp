#include "app/dev/web_font_subset.h"

#include <hb-subset.h>
#include <hb.h>

#include "platform/core/file_text.h"
#include "platform/core/text_codec.h"

namespace lumov {
namespace {

// The code point at bytes[at] of valid UTF-8, moving at past it.
uint32_t NextCodePoint(std::string_view bytes, size_t& at) {
  auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  uint8_t lead = byte(at);
  int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
  uint32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int i = 1; i <= extra && at + i < bytes.size(); ++i)
    code = (code << 6) | (byte(at + i) & 0x3F);
  at += 1 + extra;
  return code;
}

}  // namespace

void AddTextCharacters(std::string_view bytes, std::set<uint32_t>& characters) {
  if (bytes.find('\0') != std::string_view::npos) return;
  std::string utf8 = IsValidUtf8(bytes) ? std::string(bytes) : Cp932ToUtf8(bytes);
  for (size_t at = 0; at < utf8.size();) {
    uint32_t code = NextCodePoint(utf8, at);
    if (code >= 0x20) characters.insert(code);
  }
}

void AddAsciiCharacters(std::set<uint32_t>& characters) {
  for (uint32_t c = 0x20; c < 0x7F; ++c) characters.insert(c);
}

bool SubsetFontFace(const std::filesystem::path& fontFile, const std::set<uint32_t>& characters,
                    std::string& subset, std::string& error) {
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(fontFile.c_str());
  if (!blob) {
    error = "cannot read the font " + fontFile.string();
    return false;
  }
  hb_face_t* face = hb_face_create(blob, 0);
  hb_blob_destroy(blob);
  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  bool ok = false;
  if (input) {
    hb_set_t* unicodes = hb_subset_input_unicode_set(input);
    for (uint32_t code : characters) hb_set_add(unicodes, code);
    // Every table is kept as the renderer finds it in the full face (its
    // hinting and embedded bitmaps too), so text draws pixel for pixel alike.
    // The missing-glyph box keeps its outline: a character the game did not
    // name still draws as on the desktop.
    hb_subset_input_set_flags(
        input, static_cast<hb_subset_flags_t>(
                   HB_SUBSET_FLAGS_PASSTHROUGH_UNRECOGNIZED | HB_SUBSET_FLAGS_NAME_LEGACY |
                   HB_SUBSET_FLAGS_GLYPH_NAMES | HB_SUBSET_FLAGS_NOTDEF_OUTLINE));
    hb_face_t* cut = hb_subset_or_fail(face, input);
    if (cut) {
      hb_blob_t* out = hb_face_reference_blob(cut);
      unsigned int length = 0;
      const char* data = hb_blob_get_data(out, &length);
      if (data && length > 0) {
        subset.assign(data, length);
        ok = true;
      }
      hb_blob_destroy(out);
      hb_face_destroy(cut);
    }
    hb_subset_input_destroy(input);
  }
  hb_face_destroy(face);
  if (!ok) error = "cannot cut the font " + fontFile.string() + " to the game's characters";
  return ok;
}

}  // namespace lumov
