// The fonts of an exported page, cut down to the characters the game can show.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace lumov {

// Adds the characters of a text file: UTF-8 when it is valid UTF-8, else
// code page 932 (the kernel's own text). A file holding a zero byte is not
// text and adds nothing.
void AddTextCharacters(std::string_view bytes, std::set<uint32_t>& characters);

// Adds printable ASCII (U+0020 to U+007E).
void AddAsciiCharacters(std::set<uint32_t>& characters);

// The face in fontFile holding only the glyphs of characters (and what they
// need: the missing-glyph box, composite parts). False with error set when
// the face cannot be read or cut.
bool SubsetFontFace(const std::filesystem::path& fontFile, const std::set<uint32_t>& characters,
                    std::string& subset, std::string& error);

}  // namespace lumov
