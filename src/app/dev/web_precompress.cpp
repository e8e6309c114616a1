/*
 * Compresses a byte string in memory as deflate, gzip or brotli, and stores the last two next to a
 * given file. Each compressor sizes its output for the worst case, runs once over the whole input
 * and then trims the buffer to the length produced. The file step prepares both results before it
 * writes either.
 */
#include "app/dev/web_precompress.h"

#include <brotli/encode.h>
#include <zlib.h>

#include <fstream>
#include <iterator>

namespace lumov {
namespace {

// The stream is closed before it is tested, so a failure while flushing the last bytes is reported
// too.
bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

bool DeflateBytes(std::string_view bytes, int windowBits, std::string& out) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    return false;
  }
  // deflateBound gives the worst-case size, so the single Z_FINISH call below has room to end the
  // stream.
  out.resize(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32);
  // zlib's input pointer is not const by default, hence the cast; deflate only reads through it.
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  // Z_STREAM_END alone means the stream is complete; Z_OK would mean that output is still pending.
  return result == Z_STREAM_END;
}

bool GzipBytes(std::string_view bytes, std::string& out) {
  // 15 window bits plus 16: a gzip header and trailer around the deflate data.
  return DeflateBytes(bytes, 15 + 16, out);
}

bool BrotliBytes(std::string_view bytes, std::string& out) {
  size_t size = BrotliEncoderMaxCompressedSize(bytes.size());
  // The library returns 0 when the bound does not fit in size_t; this guess then stands in, and
  // the encoder fails if it proves too small.
  if (size == 0) size = bytes.size() + 1024;
  out.resize(size);
  // 24 is the largest window of standard brotli. `size` carries the buffer's capacity in and the
  // compressed length out.
  bool ok = BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_LARGE_MAX_WINDOW_BITS > 24 ? 24 : 22,
                                  BROTLI_MODE_GENERIC, bytes.size(),
                                  reinterpret_cast<const uint8_t*>(bytes.data()), &size,
                                  reinterpret_cast<uint8_t*>(out.data())) == BROTLI_TRUE;
  out.resize(ok ? size : 0);
  return ok;
}

bool WriteCompressedCopies(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    error = "cannot read " + file.string();
    return false;
  }
  std::string gz, br;
  // A compression failure returns here, before any copy is written. A failed write of the .br
  // copy, further down, leaves the new .gz in place.
  if (!GzipBytes(bytes, gz) || !BrotliBytes(bytes, br)) {
    error = "cannot compress " + file.string();
    return false;
  }
  for (const auto& [suffix, data] : {std::pair<const char*, const std::string*>{".gz", &gz},
                                     std::pair<const char*, const std::string*>{".br", &br}}) {
    std::filesystem::path target = file;
    // Appends to the name itself, so `app.js` becomes `app.js.gz`; `/=` would make a path below
    // it.
    target += suffix;
    if (!WriteFile(target, *data)) {
      error = "cannot write " + target.string();
      return false;
    }
  }
  return true;
}

}  // namespace lumov
