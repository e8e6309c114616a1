/*
 * Builds BMP and PNG files in memory, byte by byte, and checks the decoded pixels or the error
 * text. A layout struct describes a file, MakeBmp or MakePng turns it into bytes, and the decoder
 * returns either a surface or an error. PixelsOf flattens a surface so that whole pictures compare
 * as lists. The encoders are tested by reading their output back through the decoders.
 */
#include "render/image_codec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace lumov::testing {
namespace {

using TBytes = std::vector<uint8_t>;

// BMP numbers are stored low byte first; Put32 keeps that order by writing the low half first.
void Put16(TBytes& b, uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
void Put32(TBytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
// PNG numbers are stored high byte first, the reverse of Put32.
void PutBE32(TBytes& b, uint32_t v) {
  for (int i = 3; i >= 0; --i) b.push_back((v >> (8 * i)) & 0xFF);
}

// Defaults describe a one-pixel, uncompressed 24-bit file, so a case states only what differs.
// Nothing is checked for consistency, which lets the same struct describe broken files.
struct TBmpLayout {
  int32_t width = 1;
  // A negative height means the rows are stored from the top down.
  int32_t height = 1;
  uint16_t bitCount = 24;
  // 0 is uncompressed, 1 and 2 are run-length coding for 8 and 4 bits, and 3 means that colour
  // masks are given.
  uint32_t compression = 0;
  uint32_t headerSize = 40;
  std::vector<uint32_t> palette;  // 0x00RRGGBB
  std::vector<uint32_t> masks;    // written after a 40-byte header
  // Written exactly as given, so a case must supply the padding that brings each row to a multiple
  // of four bytes.
  TBytes pixels;
};

// Collects the info header, masks and palette in h first, because the file header in front needs
// their total length for the file size and the pixel offset.
TBytes MakeBmp(const TBmpLayout& s) {
  TBytes h;
  Put32(h, s.headerSize);
  // The 12-byte core header has 16-bit sizes and ends after the bit count, with no compression or
  // palette count.
  if (s.headerSize == 12) {
    Put16(h, static_cast<uint32_t>(s.width));
    Put16(h, static_cast<uint32_t>(s.height));
    Put16(h, 1);
    Put16(h, s.bitCount);
  } else {
    Put32(h, static_cast<uint32_t>(s.width));
    Put32(h, static_cast<uint32_t>(s.height));
    Put16(h, 1);
    Put16(h, s.bitCount);
    Put32(h, s.compression);
    Put32(h, static_cast<uint32_t>(s.pixels.size()));
    Put32(h, 0);
    Put32(h, 0);
    Put32(h, static_cast<uint32_t>(s.palette.size()));
    Put32(h, 0);
    // Masks sit inside headers of 52 bytes and more, after smaller ones.
    if (s.headerSize >= 52) {
      // In a 124-byte header the three masks fill bytes 40 to 51, and the loop below pads the
      // other 72 bytes with zeros.
      for (uint32_t m : s.masks) Put32(h, m);
    }
    while (h.size() < s.headerSize) h.push_back(0);
  }
  if (s.headerSize < 52) {
    for (uint32_t m : s.masks) Put32(h, m);
  }
  for (uint32_t c : s.palette) {
    // Entries are stored blue, green, red, followed by an unused byte except after a core header,
    // where they take three bytes.
    h.push_back(c & 0xFF);
    h.push_back((c >> 8) & 0xFF);
    h.push_back((c >> 16) & 0xFF);
    if (s.headerSize != 12) h.push_back(0);
  }
  TBytes f = {'B', 'M'};
  Put32(f, static_cast<uint32_t>(14 + h.size() + s.pixels.size()));
  Put32(f, 0);
  // The pixel offset counts from the start of the file: 14 + 40 = 54 without masks or palette, and
  // 70 with a palette of four colours.
  Put32(f, static_cast<uint32_t>(14 + h.size()));
  f.insert(f.end(), h.begin(), h.end());
  f.insert(f.end(), s.pixels.begin(), s.pixels.end());
  return f;
}

// Lists the pixels row by row from the top, whatever order the file used. Without a surface the
// list is empty.
std::vector<uint32_t> PixelsOf(const TImageDecodeResult& r) {
  std::vector<uint32_t> out;
  if (!r.surface) return out;
  for (int32_t y = 0; y < r.surface->Height(); ++y) {
    for (int32_t x = 0; x < r.surface->Width(); ++x) out.push_back(r.surface->GetPixel(x, y));
  }
  return out;
}

TImageDecodeResult Bmp(const TBytes& b) {
  return DecodeBmp(b.data(), b.size());
}

TEST(BmpReader, DecodesEveryDepthAndLayout) {
  // Stored pixels are blue, green, red, so 0, 0, 255 is 0xFF0000, and three of them take 9 bytes
  // padded to 12. Packed pixels start at the high bits: 0x31 is index 3, then 1. In the 4-bit run,
  // 3, 0x12 alternates 1, 2, 1; the literal 3, 1, 2 that follows loses its last pixel, because the
  // row is five wide. An index past the palette gives black.
  struct Case {
    const char* name;
    TBmpLayout layout;
    std::vector<uint32_t> expected;  // top row first
  };
  const std::vector<uint32_t> pal = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  const Case cases[] = {
      // 3 x 2, bottom-up: the file's first row is the picture's last.
      {"24 bits",
       {3, 2, 24, 0, 40, {}, {}, {0,    0,    255,  0, 255, 0, 255, 0, 0, 0, 0, 0,
                                  0x10, 0x20, 0x30, 1, 2,   3, 4,   5, 6, 0, 0, 0}},
       {0x302010, 0x030201, 0x060504, 0xFF0000, 0x00FF00, 0x0000FF}},
      {"24 bits top-down",
       {3, -2, 24, 0, 40, {}, {}, {0,    0,    255,  0, 255, 0, 255, 0, 0, 0, 0, 0,
                                   0x10, 0x20, 0x30, 1, 2,   3, 4,   5, 6, 0, 0, 0}},
       {0xFF0000, 0x00FF00, 0x0000FF, 0x302010, 0x030201, 0x060504}},
      {"32 bits", {2, 1, 32, 0, 40, {}, {}, {1, 2, 3, 0xFF, 4, 5, 6, 0x80}}, {0x030201, 0x060504}},
      {"32 bits with masks",
       {1, 1, 32, 3, 40, {}, {0x000000FF, 0x0000FF00, 0x00FF0000}, {0x11, 0x22, 0x33, 0}},
       {0x112233}},
      {"32 bits, masks in a version 5 header",
       {1, 1, 32, 3, 124, {}, {0x000000FF, 0x0000FF00, 0x00FF0000}, {0x11, 0x22, 0x33, 0}},
       {0x112233}},
      {"16 bits 5-5-5", {2, 1, 16, 0, 40, {}, {}, {0x00, 0x7C, 0x1F, 0x00}}, {0xFF0000, 0x0000FF}},
      {"16 bits 5-6-5",
       {2, 1, 16, 3, 40, {}, {0xF800, 0x07E0, 0x001F}, {0xE0, 0x07, 0x00, 0xF8}},
       {0x00FF00, 0xFF0000}},
      {"8 bits", {3, 1, 8, 0, 40, pal, {}, {3, 1, 2, 0}}, {0x0000FF, 0xFF0000, 0x00FF00}},
      {"8 bits, index past the palette",
       {2, 1, 8, 0, 40, pal, {}, {200, 1, 0, 0}},
       {0x000000, 0xFF0000}},
      {"4 bits", {3, 1, 4, 0, 40, pal, {}, {0x31, 0x20, 0, 0}}, {0x0000FF, 0xFF0000, 0x00FF00}},
      {"1 bit",
       {10, 1, 1, 0, 40, {0x000000, 0xFFFFFF}, {}, {0xA0, 0x40, 0, 0}},
       {0xFFFFFF, 0, 0xFFFFFF, 0, 0, 0, 0, 0, 0, 0xFFFFFF}},
      {"core header", {2, 1, 8, 0, 12, pal, {}, {2, 3, 0, 0}}, {0x00FF00, 0x0000FF}},
      // Bottom row: a run of 2 and a literal run of 3 (one pixel past the
      // width); end of line; a delta to (1, 2); a run of 1; end of bitmap.
      // Skipped pixels keep the first palette colour.
      {"run-length 8",
       {4, 3, 8, 1, 40, pal, {}, {2, 1, 0, 3, 2, 3, 1, 0, 0, 0, 0, 2, 1, 1, 1, 2, 0, 1}},
       {0, 0x00FF00, 0, 0, 0, 0, 0, 0, 0xFF0000, 0xFF0000, 0x00FF00, 0x0000FF}},
      {"run-length 4",
       {5, 1, 4, 2, 40, pal, {}, {3, 0x12, 0, 3, 0x31, 0x20, 0, 1}},
       {0xFF0000, 0x00FF00, 0xFF0000, 0x0000FF, 0xFF0000}},
  };
  for (const auto& c : cases) {
    auto r = Bmp(MakeBmp(c.layout));
    ASSERT_TRUE(r.surface) << c.name << ": " << r.error;
    EXPECT_EQ(PixelsOf(r), c.expected) << c.name;
  }
}

TEST(BmpReader, RefusesBrokenFilesWithAClearError) {
  const std::vector<uint32_t> pal = {0, 0xFFFFFF};
  struct Case {
    const char* name;
    TBytes bytes;
    const char* error;
  };
  // Four 24-bit pixels fill 12 bytes without padding, so the picture needs 48 bytes and the cut
  // leaves 44.
  TBytes truncated = MakeBmp({4, 4, 24, 0, 40, {}, {}, TBytes(48, 7)});
  truncated.resize(truncated.size() - 4);
  TBytes shortHeader = MakeBmp({});
  // Keeps the 14-byte file header but only 16 of the 40 bytes that follow.
  shortHeader.resize(30);
  // The oversized files carry no pixel data yet must report their size, so that check has to come
  // before the one for missing data. The last two cases announce literal runs of 9 and 200 bytes
  // and then end too early.
  const Case cases[] = {
      {"not a bitmap",
       {'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       "not a bitmap"},
      {"short header", shortHeader, "truncated"},
      {"truncated pixels", truncated, "truncated"},
      {"empty", MakeBmp({0, 5, 24, 0, 40, {}, {}, {}}), "empty"},
      {"absurd size", MakeBmp({100000, 100000, 24, 0, 40, {}, {}, {}}), "too large"},
      {"too many pixels", MakeBmp({16384, 16384, 1, 0, 40, pal, {}, {}}), "too large"},
      {"2 bits", MakeBmp({1, 1, 2, 0, 40, {}, {}, {0, 0, 0, 0}}), "bit count"},
      {"compressed 24 bits", MakeBmp({1, 1, 24, 1, 40, {}, {}, {0, 0, 0, 0}}), "run-length"},
      {"embedded JPEG", MakeBmp({1, 1, 24, 4, 40, {}, {}, {0, 0, 0, 0}}), "compression"},
      {"run-length cut short", MakeBmp({4, 4, 8, 1, 40, pal, {}, {4, 1, 0, 0, 0, 9}}), "truncated"},
      {"literal past the data", MakeBmp({4, 2, 8, 1, 40, pal, {}, {0, 200, 1, 1}}), "truncated"},
  };
  for (const auto& c : cases) {
    auto r = Bmp(c.bytes);
    EXPECT_FALSE(r.surface) << c.name;
    // Only a fragment of the message is compared, so the wording around it may change.
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.name << ": " << r.error;
  }
}

TEST(BmpReader, HostileRunLengthDataStaysInsideThePicture) {
  const std::vector<uint32_t> pal = {0, 0xFFFFFF};
  // Runs far wider than the picture, deltas far past it, and no end marker
  // after the last row.
  TBytes data = {255, 1, 255, 1, 0, 2, 255, 255, 0, 0, 0, 255, 1, 1, 1, 1, 1,
                 1,   1, 1,   1, 1, 1, 1,   1,   1, 1, 1, 1,   1, 1, 1, 1, 1,
                 1,   1, 1,   1, 1, 1, 1,   1,   1, 1, 1, 1,   1, 1, 1, 1};
  // Fills the rest with ones, which read as literal bytes and then as one-pixel runs, long after
  // the rows are used up.
  data.resize(400, 1);
  auto r = Bmp(MakeBmp({3, 2, 8, 1, 40, pal, {}, data}));
  ASSERT_TRUE(r.surface) << r.error;
  // The first run fills the bottom row and stops at its edge. The delta then moves 255 rows on,
  // past the top, so the upper row keeps the first palette colour.
  EXPECT_EQ(PixelsOf(r), (std::vector<uint32_t>{0, 0, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}));
}

TEST(BmpWriter, WritesWhatTheReaderReads) {
  auto s = TSurface::Create(5, 3);
  for (int y = 0; y < 3; ++y) {
    // Every pixel gets its own value, so a shifted row or column cannot go unnoticed.
    for (int x = 0; x < 5; ++x) s->SetPixel(x, y, static_cast<uint32_t>(0x102030 * (x + 1) + y));
  }
  // The rectangle leaves out column 0, which is why the comparison below reads the source at x +
  // 1.
  const std::string file = EncodeBmp24(*s, {1, 0, 5, 3});
  auto r = DecodeBmp(reinterpret_cast<const uint8_t*>(file.data()), file.size());
  ASSERT_TRUE(r.surface) << r.error;
  ASSERT_EQ(r.surface->Width(), 4);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(r.surface->GetPixel(x, y), s->GetPixel(x + 1, y));
  }
  // Left 4 lies beyond right 2; such an empty area gives an empty string instead of a file without
  // pixels.
  EXPECT_TRUE(EncodeBmp24(*s, {4, 0, 2, 3}).empty());
}

// A PNG written chunk by chunk, so every colour type and depth can be tried.
struct TPngLayout {
  uint32_t width = 1, height = 1;
  // Colour types are 0 gray, 2 RGB, 3 palette, 4 gray with alpha and 6 RGB with alpha. An
  // interlace value of 1 selects Adam7.
  uint8_t bitDepth = 8, colorType = 2, interlace = 0;
  TBytes palette;  // RGB triples
  TBytes trns;
  TBytes raw;  // scanlines, each with its filter byte
};

// The length counts the data alone, while the checksum covers the type and the data but not the
// length. The type must be four characters long.
void Chunk(TBytes& out, const char* type, const TBytes& data) {
  PutBE32(out, static_cast<uint32_t>(data.size()));
  TBytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  PutBE32(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

TBytes MakePng(const TPngLayout& s) {
  TBytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  TBytes ihdr;
  PutBE32(ihdr, s.width);
  PutBE32(ihdr, s.height);
  // The two zeros are the compression and filter methods, for which PNG defines only 0.
  ihdr.insert(ihdr.end(), {s.bitDepth, s.colorType, 0, 0, s.interlace});
  Chunk(out, "IHDR", ihdr);
  // The palette has to come before the transparency and image data that refer to it.
  if (!s.palette.empty()) Chunk(out, "PLTE", s.palette);
  if (!s.trns.empty()) Chunk(out, "tRNS", s.trns);
  // compressBound gives the largest size the result can need. compress then stores the real length
  // in size, and the buffer is cut to it.
  uLongf size = compressBound(static_cast<uLong>(s.raw.size()));
  TBytes z(size);
  compress(z.data(), &size, s.raw.data(), static_cast<uLong>(s.raw.size()));
  z.resize(size);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", {});
  return out;
}

TImageDecodeResult Png(const TBytes& b) {
  return DecodePng(b.data(), b.size());
}

TEST(PngReader, DecodesEveryColourTypeAndDepth) {
  // Every scanline in raw starts with its filter byte, 0 for unfiltered. Small gray samples are
  // spread over the full range: 0x1B holds 0, 1, 2, 3, which become 0, 0x55, 0xAA, 0xFF. Of 16-bit
  // samples the high byte is kept, so 0x80FF gives 0x80. Alpha and tRNS leave the colours alone:
  // an RGBA pixel with alpha 0 still reads 0x010203.
  struct Case {
    const char* name;
    TPngLayout layout;
    std::vector<uint32_t> expected;
  };
  const TBytes pal = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9};
  const Case cases[] = {
      {"gray 1", {4, 1, 1, 0, 0, {}, {}, {0, 0xA0}}, {0xFFFFFF, 0, 0xFFFFFF, 0}},
      {"gray 2", {4, 1, 2, 0, 0, {}, {}, {0, 0x1B}}, {0, 0x555555, 0xAAAAAA, 0xFFFFFF}},
      {"gray 4", {2, 1, 4, 0, 0, {}, {}, {0, 0xF1}}, {0xFFFFFF, 0x111111}},
      {"gray 8 with tRNS", {2, 1, 8, 0, 0, {}, {0, 0x40}, {0, 0x40, 0x80}}, {0x404040, 0x808080}},
      {"gray 16", {1, 1, 16, 0, 0, {}, {}, {0, 0x80, 0xFF}}, {0x808080}},
      {"rgb 8", {2, 1, 8, 2, 0, {}, {}, {0, 1, 2, 3, 4, 5, 6}}, {0x010203, 0x040506}},
      {"rgb 16", {1, 1, 16, 2, 0, {}, {}, {0, 0xFF, 0xFF, 0x80, 0x00, 0x00, 0x00}}, {0xFF8000}},
      {"palette 1", {3, 1, 1, 3, 0, pal, {}, {0, 0x40}}, {0xFF0000, 0x00FF00, 0xFF0000}},
      {"palette 2 with tRNS",
       {4, 1, 2, 3, 0, pal, {0, 128}, {0, 0x1B}},
       {0xFF0000, 0x00FF00, 0x0000FF, 0x090909}},
      {"palette 4", {2, 1, 4, 3, 0, pal, {}, {0, 0x21}}, {0x0000FF, 0x00FF00}},
      {"palette 8", {2, 1, 8, 3, 0, pal, {}, {0, 3, 0}}, {0x090909, 0xFF0000}},
      {"gray alpha 8", {1, 1, 8, 4, 0, {}, {}, {0, 0x33, 0x00}}, {0x333333}},
      {"gray alpha 16", {1, 1, 16, 4, 0, {}, {}, {0, 0x33, 0x00, 0, 0}}, {0x333333}},
      {"rgba 8", {1, 1, 8, 6, 0, {}, {}, {0, 1, 2, 3, 0}}, {0x010203}},
      {"rgba 16", {1, 1, 16, 6, 0, {}, {}, {0, 1, 0, 2, 0, 3, 0, 0, 0}}, {0x010203}},
      // A filtered row: Sub adds the pixel to the left.
      {"rgb 8 sub filter", {2, 1, 8, 2, 0, {}, {}, {1, 10, 20, 30, 1, 1, 1}}, {0x0A141E, 0x0B151F}},
      // Adam7 on 2 x 2: pass 1 holds (0,0), pass 6 (1,0), pass 7 the second row.
      {"interlaced",
       {2, 2, 8, 2, 1, {}, {}, {0, 1, 1, 1, 0, 2, 2, 2, 0, 3, 3, 3, 4, 4, 4}},
       {0x010101, 0x020202, 0x030303, 0x040404}},
  };
  for (const auto& c : cases) {
    auto r = Png(MakePng(c.layout));
    ASSERT_TRUE(r.surface) << c.name << ": " << r.error;
    EXPECT_EQ(PixelsOf(r), c.expected) << c.name;
  }
}

TEST(PngReader, RefusesBrokenFilesWithAClearError) {
  // Two rows of a filter byte and two RGB pixels make 2 * 7 = 14 bytes.
  TBytes good = MakePng({2, 2, 8, 2, 0, {}, {}, TBytes(14, 0)});
  // The last 20 bytes are the 12-byte IEND chunk, the checksum of IDAT and the last four bytes of
  // its data.
  TBytes truncated(good.begin(), good.begin() + static_cast<ptrdiff_t>(good.size() - 20));
  TBytes badCrc = good;
  // The signature takes 8 bytes, the length and type 8 more and the IHDR data 13, so the checksum
  // starts at byte 29.
  badCrc[29] ^= 0xFF;  // inside IHDR's CRC
  struct Case {
    const char* name;
    TBytes bytes;
  };
  // In the last case the data unpacks properly but is too short: 8 rows of 25 bytes need 200, and
  // only 10 are there.
  const Case cases[] = {
      {"not a PNG", {'B', 'M', 0, 0}},
      {"truncated", truncated},
      {"bad checksum", badCrc},
      {"absurd size", MakePng({100000, 100000, 8, 2, 0, {}, {}, {0}})},
      {"too many pixels", MakePng({16384, 16384, 1, 0, 0, {}, {}, {0}})},
      {"palette without PLTE", MakePng({1, 1, 8, 3, 0, {}, {}, {0, 0}})},
      {"too little pixel data", MakePng({8, 8, 8, 2, 0, {}, {}, TBytes(10, 0)})},
  };
  for (const auto& c : cases) {
    auto r = Png(c.bytes);
    EXPECT_FALSE(r.surface) << c.name;
    EXPECT_NE(r.error.find("PNG: "), std::string::npos) << c.name << ": " << r.error;
    // The prefix is five characters long, so a longer message has to say something after it.
    EXPECT_GT(r.error.size(), 5u) << c.name;
  }
}

TEST(ImageFiles, BmpAndPngOfOnePictureDecodeToTheSamePixels) {
  auto s = TSurface::Create(7, 5);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x)
      s->SetPixel(x, y, static_cast<uint32_t>((x * 37 + y * 91) * 0x010305));
  }
  const std::string bmp = EncodeBmp24(*s, s->Bounds());
  const std::string png = EncodePng(*s);
  // No file name or type is passed, so DecodeImage has to tell the format from the bytes.
  auto a = DecodeImage(reinterpret_cast<const uint8_t*>(bmp.data()), bmp.size());
  auto b = DecodeImage(reinterpret_cast<const uint8_t*>(png.data()), png.size());
  ASSERT_TRUE(a.surface) << a.error;
  ASSERT_TRUE(b.surface) << b.error;
  EXPECT_EQ(PixelsOf(a), PixelsOf(b));
  // Wrapping the original in a decode result lets PixelsOf read it the same way. Comparing the two
  // decoded pictures alone would miss a mistake that both formats share.
  TImageDecodeResult orig;
  orig.surface = TSurface::Create(7, 5);
  // 35 is 7 * 5, the whole picture as one run of pixels without gaps between the rows.
  std::copy(s->Pixels(), s->Pixels() + 35, orig.surface->Pixels());
  EXPECT_EQ(PixelsOf(a), PixelsOf(orig));
  // Data that is neither BMP nor PNG gives no surface.
  EXPECT_FALSE(DecodeImage(reinterpret_cast<const uint8_t*>("GIF89a"), 6).surface);
}

}  // namespace
}  // namespace lumov::testing
