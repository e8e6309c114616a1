/*
 * Builds a zip archive in memory and writes it in one go. The files directly in a folder are
 * listed, filtered and sorted; each then adds a local header with its deflated data to one buffer
 * and a matching record to the central directory. The archive is the first buffer, then the
 * directory, then the end record that tells a reader where the directory lies. The fixed order and
 * time stamp make equal input give equal bytes.
 */
#include "app/dev/web_zip.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/dev/web_precompress.h"

namespace lumov {
namespace {

namespace fs = std::filesystem;

// 1980-01-01 00:00, the earliest time a zip entry holds: archives of the
// same page are byte-equal.
constexpr uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;
// Hours, minutes and two-second steps, all zero: midnight.
constexpr uint16_t kDosTime = 0;

// Zip numbers are little-endian, so the low byte goes first: Put32 of 0x04034b50 yields 50 4B 03
// 04, the "PK" mark of a local header.
void Put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

bool IsCompressedCopy(const std::string& name) {
  auto ends = [&](const char* suffix) {
    std::string s = suffix;
    // The strict '>' means a file named just ".gz" is not taken for a copy.
    return name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
  };
  return ends(".gz") || ends(".br");
}

}  // namespace

bool WriteZipOfFolder(const fs::path& folder, const fs::path& archive, std::string& error) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    // The archive may lie in the folder it packs, so an earlier one is not packed into the new
    // one.
    if (it->is_regular_file(ec) && !IsCompressedCopy(name) && it->path() != archive) {
      names.push_back(name);
    }
  }
  if (ec) {
    error = "cannot read " + folder.string() + ": " + ec.message();
    return false;
  }
  // A directory is listed in no particular order. When exactly one of the two names is index.html
  // it goes first; otherwise the bytes of the names decide.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    bool aIndex = a == "index.html", bIndex = b == "index.html";
    return aIndex != bIndex ? aIndex : a < b;
  });
  std::string body, directory;
  for (const std::string& name : names) {
    std::ifstream in(folder / name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string packed;
    // Window bits of -15 give raw deflate data, as zip keeps the checksum and sizes in its own
    // headers. Sizes and offsets have 32-bit fields, so larger values are refused.
    if ((!in.good() && !in.eof()) || !DeflateBytes(bytes, -15, packed) ||
        bytes.size() >= 0xFFFFFFFFu || body.size() >= 0xFFFFFFFFu) {
      error = "cannot pack " + (folder / name).string();
      return false;
    }
    // The checksum covers the original bytes, not the packed ones.
    uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
    // Taken before the local header is added, since the central record must point at that header.
    // With 10 name bytes and 100 packed bytes the first entry fills 30 + 10 + 100, so the second
    // starts at 140.
    uint32_t offset = static_cast<uint32_t>(body.size());
    // Both headers share these fields in this order; the central one adds the maker's version and
    // the fields between the extra length and the name.
    auto header = [&](std::string& out, bool central) {
      Put32(out, central ? 0x02014b50 : 0x04034b50);
      if (central) Put16(out, 0x0314);  // made by: Unix, version 2.0
      Put16(out, 20);                   // needed to extract: deflate
      Put16(out, 0x0800);               // the name is UTF-8
      Put16(out, 8);                    // deflated
      Put16(out, kDosTime);
      Put16(out, kDosDate);
      Put32(out, crc);
      Put32(out, static_cast<uint32_t>(packed.size()));
      Put32(out, static_cast<uint32_t>(bytes.size()));
      Put16(out, static_cast<uint32_t>(name.size()));
      Put16(out, 0);  // extra field
      if (central) {
        Put16(out, 0);               // comment
        Put16(out, 0);               // disk
        Put16(out, 0);               // internal attributes
        Put32(out, 0100644u << 16);  // external attributes: a regular file, rw-r--r--
        Put32(out, offset);
      }
      out += name;
    };
    header(body, false);
    body += packed;
    header(directory, true);
  }
  std::string end;
  Put32(end, 0x06054b50);
  // This disk and the disk where the directory starts, both 0 in a one-part archive.
  Put16(end, 0);
  Put16(end, 0);
  // The entry count stands twice: for this disk and for the whole archive.
  Put16(end, static_cast<uint32_t>(names.size()));
  Put16(end, static_cast<uint32_t>(names.size()));
  Put32(end, static_cast<uint32_t>(directory.size()));
  // The directory directly follows the entries, so its offset is the size of `body`.
  Put32(end, static_cast<uint32_t>(body.size()));
  Put16(end, 0);
  std::ofstream out(archive, std::ios::binary | std::ios::trunc);
  out << body << directory << end;
  out.close();
  if (!out) {
    error = "cannot write " + archive.string();
    return false;
  }
  return true;
}

}  // namespace lumov
