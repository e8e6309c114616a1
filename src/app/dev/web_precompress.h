// The compressed copies a web server sends in place of a file: FILE.gz
// (gzip) and FILE.br (brotli), both at their strongest settings.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace lumov {

// Deflate at its strongest; windowBits as zlib takes them (-15: raw data,
// 15 + 16: wrapped as gzip).
bool DeflateBytes(std::string_view bytes, int windowBits, std::string& out);
bool GzipBytes(std::string_view bytes, std::string& out);
bool BrotliBytes(std::string_view bytes, std::string& out);

// Writes file.gz and file.br beside file. False with error set on failure.
bool WriteCompressedCopies(const std::filesystem::path& file, std::string& error);

}  // namespace lumov
