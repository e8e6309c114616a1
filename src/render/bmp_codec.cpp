// Windows bitmap reader and writer.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "render/image_codec.h"

namespace lumov {

namespace {

uint16_t U16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
// Each byte is widened to unsigned before shifting, since p[3] << 24 in plain int could run into
// the sign bit.
uint32_t U32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
int32_t I32(const uint8_t* p) {
  return static_cast<int32_t>(U32(p));
}

// Leaves surface null, which is how callers recognise a failure; every error return of DecodeBmp
// goes through here.
TImageDecodeResult Fail(std::string message) {
  TImageDecodeResult r;
  r.error = "Bitmap: " + std::move(message);
  return r;
}

enum : uint32_t { kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6 };

// One colour channel described by a bit mask, widened to 8 bits.
struct TChannel {
  // Mask 0x7C00 gives shift 10 and max 31, the largest value the field can hold.
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;
  explicit TChannel(uint32_t m = 0) : mask(m) {
    // An empty mask must stop here: countr_zero would give 32, and shifting a 32-bit value by 32
    // is undefined. max stays 0, so Get yields 0 and never divides by it.
    if (m == 0) return;
    shift = std::countr_zero(m);
    max = m >> shift;
  }
  uint32_t Get(uint32_t raw) const {
    if (max == 0) return 0;
    const uint32_t v = (raw & mask) >> shift;
    // Scales 0..max onto 0..255, rounding to nearest: with max 31, v = 16 gives (4080 + 15) / 31 =
    // 132. The product is 64-bit because a wide mask lets v use up to 32 bits.
    return static_cast<uint32_t>((uint64_t{v} * 255 + max / 2) / max);
  }
};

}  // namespace

// Works through the file in order: headers, masks, palette, pixel offset, then either the
// run-length commands or plain rows. afterHeader moves past each part read, so it can serve as the
// pixel position when the stored one is unusable.
TImageDecodeResult DecodeBmp(const uint8_t* data, size_t size) {
  // A 14-byte file header plus the smallest info header, 12 bytes; the fixed-offset reads up to
  // the header size field rely on it.
  if (data == nullptr || size < 14 + 12) return Fail("the file is too short");
  if (data[0] != 'B' || data[1] != 'M') return Fail("the file is not a bitmap");
  const uint32_t offBits = U32(data + 10);
  const uint32_t headerSize = U32(data + 14);
  // No header field past byte 124 is read, so a longer declared header needs only that much here.
  // afterHeader still uses the full declared size and may lie past the end, so later steps check
  // it again.
  if (headerSize < 12 || size < 14 + size_t{std::min<uint32_t>(headerSize, 124)}) {
    return Fail("the header is truncated");
  }
  const uint8_t* h = data + 14;
  int64_t width, height;
  uint32_t bitCount, compression = kBiRgb, colorsUsed = 0;
  size_t paletteEntrySize = 4;
  if (headerSize == 12) {
    width = U16(h + 4);
    height = static_cast<int16_t>(U16(h + 6));
    bitCount = U16(h + 10);
    paletteEntrySize = 3;
  } else if (headerSize >= 40) {
    width = I32(h + 4);
    height = I32(h + 8);
    bitCount = U16(h + 14);
    compression = U32(h + 16);
    colorsUsed = U32(h + 32);
  } else {
    return Fail("unknown header size " + std::to_string(headerSize));
  }
  const bool topDown = height < 0;
  // height is 64-bit, so even -2147483648 can be negated. The sign has already been kept in
  // topDown.
  height = std::abs(height);
  if (width < 1 || height < 1) return Fail("the picture is empty");
  // The sides are tested before the product, so width * height is only computed for values already
  // within the side limit.
  if (width > kMaxSurfaceSide || height > kMaxSurfaceSide || width * height > kMaxSurfacePixels) {
    return Fail("the picture is too large (" + std::to_string(width) + " x " +
                std::to_string(height) + ")");
  }
  switch (bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      break;
    default:
      return Fail("unsupported bit count " + std::to_string(bitCount));
  }
  const bool rle = compression == kBiRle8 || compression == kBiRle4;
  if ((compression == kBiRle8 && bitCount != 8) || (compression == kBiRle4 && bitCount != 4)) {
    return Fail("run-length encoding does not match the bit count");
  }
  if ((compression == kBiBitfields || compression == kBiAlphaBitfields) && bitCount != 16 &&
      bitCount != 32) {
    return Fail("bit masks with a bit count other than 16 or 32");
  }
  if (compression != kBiRgb && !rle && compression != kBiBitfields &&
      compression != kBiAlphaBitfields) {
    return Fail("unsupported compression " + std::to_string(compression));
  }

  // Bit masks: inside a header of 52 bytes and more, otherwise after it.
  size_t afterHeader = 14 + size_t{headerSize};
  // Defaults for files without masks: 5 bits per channel at 16 bits, 8 per channel at 32. The
  // bit-mask compressions replace all three below.
  TChannel red, green, blue;
  if (bitCount == 16) {
    red = TChannel(0x7C00), green = TChannel(0x03E0), blue = TChannel(0x001F);
  } else if (bitCount == 32) {
    red = TChannel(0xFF0000), green = TChannel(0xFF00), blue = TChannel(0xFF);
  }
  if (compression == kBiBitfields || compression == kBiAlphaBitfields) {
    const uint8_t* m;
    if (headerSize >= 52) {
      m = h + 40;
    } else {
      // The fourth mask, for alpha, is stepped over but not read. Without advancing afterHeader,
      // the masks would be taken for palette or pixel data.
      const size_t maskBytes = compression == kBiAlphaBitfields ? 16 : 12;
      if (size < afterHeader + maskBytes) return Fail("the bit masks are truncated");
      m = data + afterHeader;
      afterHeader += maskBytes;
    }
    red = TChannel(U32(m)), green = TChannel(U32(m + 4)), blue = TChannel(U32(m + 8));
  }

  // Palette.
  std::array<uint32_t, 256> palette{};
  size_t paletteSize = 0;
  if (bitCount <= 8) {
    const size_t full = size_t{1} << bitCount;
    // Zero means a full palette, which also covers the 12-byte header, where colorsUsed is never
    // set. Larger counts are cut to what the index can address, at most the 256 slots of the
    // array.
    paletteSize = (colorsUsed == 0 || colorsUsed > full) ? full : colorsUsed;
    const size_t available = size > afterHeader ? (size - afterHeader) / paletteEntrySize : 0;
    // A palette cut short by the end of the file is accepted: 20 bytes left with 4-byte entries
    // give 5 colours, even if 16 were declared.
    paletteSize = std::min(paletteSize, available);
    for (size_t i = 0; i < paletteSize; ++i) {
      const uint8_t* e = data + afterHeader + i * paletteEntrySize;
      // Entries are stored blue, green, red; a fourth byte, where there is one, is ignored.
      palette[i] = (uint32_t{e[2]} << 16) | (uint32_t{e[1]} << 8) | e[0];
    }
    afterHeader += paletteSize * paletteEntrySize;
  }
  // Indices past the palette read as black (the array is zero there).

  size_t pixelOffset = offBits;
  // An offset inside the smallest possible headers or past the end is replaced by the position
  // right after the palette.
  if (pixelOffset < 14 + 12 || pixelOffset > size) pixelOffset = afterHeader;
  if (pixelOffset > size) return Fail("the pixel data is missing");
  const uint8_t* pixels = data + pixelOffset;
  const size_t available = size - pixelOffset;

  auto surface = TSurface::Create(static_cast<int32_t>(width), static_cast<int32_t>(height));
  if (!surface) return Fail("cannot allocate the picture");
  const int32_t w = surface->Width();
  const int32_t hgt = surface->Height();
  // Maps a row in file order to a surface row. In a bottom-up picture 10 high, file row 0 is
  // surface row 9. Callers must keep fileRow within 0..hgt - 1.
  auto rowOf = [&](int64_t fileRow) {
    return surface->Row(static_cast<int32_t>(topDown ? fileRow : hgt - 1 - fileRow));
  };

  if (rle) {
    // Pixels the encoding skips keep the first palette colour.
    surface->Fill(palette[0]);
    size_t pos = 0;
    int64_t x = 0, y = 0;
    bool done = false;
    // x advances even when nothing is drawn, so a run that is too long is cut at the right edge
    // instead of wrapping; only an end-of-line command sets x back to 0.
    auto put = [&](uint32_t index) {
      if (x < w && y < hgt) rowOf(y)[x] = index < paletteSize ? palette[index] : 0;
      ++x;
    };
    // Each command is two bytes: a nonzero count repeats the value, a zero count makes the value
    // an escape code.
    while (!done) {
      if (pos + 2 > available) {
        if (y >= hgt - 1) break;  // complete but for the end marker
        return Fail("the run-length data is truncated");
      }
      const uint8_t count = pixels[pos], value = pixels[pos + 1];
      pos += 2;
      if (count > 0) {
        for (int i = 0; i < count; ++i) {
          if (bitCount == 8) {
            put(value);
          } else {
            // At 4 bits the value holds two indices used in turn: count 5 with value 0x12 draws 1,
            // 2, 1, 2, 1.
            put(i % 2 == 0 ? value >> 4 : value & 0x0F);
          }
        }
        continue;
      }
      switch (value) {
        case 0:  // end of line
          x = 0;
          ++y;
          break;
        case 1:  // end of bitmap
          done = true;
          break;
        case 2:  // delta
          if (pos + 2 > available) return Fail("the run-length data is truncated");
          // Moves right and on in file rows without drawing; x and y may leave the picture, which
          // put and the row check at the end of the loop handle.
          x += pixels[pos];
          y += pixels[pos + 1];
          pos += 2;
          break;
        default: {  // literal run of value pixels, padded to a 16-bit boundary
          // At 4 bits, 5 pixels take 3 bytes, padded to 4.
          const size_t bytes = bitCount == 8 ? value : (value + 1u) / 2;
          const size_t padded = (bytes + 1) & ~size_t{1};
          if (pos + bytes > available) return Fail("the run-length data is truncated");
          for (int i = 0; i < value; ++i) {
            if (bitCount == 8) {
              put(pixels[pos + i]);
            } else {
              const uint8_t b = pixels[pos + i / 2];
              put(i % 2 == 0 ? b >> 4 : b & 0x0F);
            }
          }
          // Only the unpadded bytes had to be present, so the step over the padding is capped to
          // keep pos within the data.
          pos = std::min(pos + padded, available);
          break;
        }
      }
      // Past the last row nothing more can be drawn, so decoding ends even without an end marker,
      // and leftover data is ignored.
      if (y >= hgt) done = true;
    }
    return {std::move(surface), {}};
  }

  // Rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, so rowBytes is 15 and stride 16.
  const size_t rowBits = static_cast<size_t>(width) * bitCount;
  const size_t rowBytes = (rowBits + 7) / 8;
  const size_t stride = ((rowBits + 31) / 32) * 4;
  // The last row may lack its padding.
  if (available < stride * static_cast<size_t>(height - 1) + rowBytes) {
    return Fail("the pixel data is truncated");
  }
  // The length check above covers every byte these loops read, so they carry no bounds checks of
  // their own.
  for (int64_t fy = 0; fy < height; ++fy) {
    const uint8_t* src = pixels + stride * static_cast<size_t>(fy);
    uint32_t* dst = rowOf(fy);
    switch (bitCount) {
      case 1:
        for (int32_t x = 0; x < w; ++x) {
          // The leftmost pixel is in the highest bit: x = 10 reads bit 5 of byte 1.
          const uint32_t i = (src[x >> 3] >> (7 - (x & 7))) & 1;
          dst[x] = i < paletteSize ? palette[i] : 0;
        }
        break;
      case 4:
        for (int32_t x = 0; x < w; ++x) {
          const uint32_t i = (x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4);
          dst[x] = i < paletteSize ? palette[i] : 0;
        }
        break;
      case 8:
        for (int32_t x = 0; x < w; ++x) {
          const uint32_t i = src[x];
          dst[x] = i < paletteSize ? palette[i] : 0;
        }
        break;
      case 16:
        for (int32_t x = 0; x < w; ++x) {
          const uint32_t raw = U16(src + 2 * x);
          dst[x] = (red.Get(raw) << 16) | (green.Get(raw) << 8) | blue.Get(raw);
        }
        break;
      case 24:
        for (int32_t x = 0; x < w; ++x) {
          const uint8_t* p = src + 3 * x;
          dst[x] = (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
        }
        break;
      case 32:
        // Shortcut for the usual layout; Get would return the same bytes, as max is 255. The
        // masking clears the file's top byte, which must be 0 in a surface pixel.
        if (red.mask == 0xFF0000 && green.mask == 0xFF00 && blue.mask == 0xFF) {
          for (int32_t x = 0; x < w; ++x) dst[x] = U32(src + 4 * x) & 0xFFFFFF;
        } else {
          for (int32_t x = 0; x < w; ++x) {
            const uint32_t raw = U32(src + 4 * x);
            dst[x] = (red.Get(raw) << 16) | (green.Get(raw) << 8) | blue.Get(raw);
          }
        }
        break;
    }
  }
  return {std::move(surface), {}};
}

// Writes a 14-byte file header, a 40-byte info header and the rows. The string starts zeroed, so
// header fields not set here, compression among them, and the row padding are 0.
std::string EncodeBmp24(const TSurface& surface, TRect rect) {
  const int32_t x0 = std::max(rect.left, 0);
  const int32_t y0 = std::max(rect.top, 0);
  const int32_t x1 = std::min(rect.right, surface.Width());
  const int32_t y1 = std::min(rect.bottom, surface.Height());
  if (x0 >= x1 || y0 >= y1) return {};
  const uint32_t w = static_cast<uint32_t>(x1 - x0);
  const uint32_t h = static_cast<uint32_t>(y1 - y0);
  // Rounds up to a multiple of 4: w = 5 gives 18 & ~3 = 16.
  const uint32_t stride = (w * 3 + 3) & ~3u;
  const uint32_t imageSize = stride * h;
  std::string out(54 + size_t{imageSize}, '\0');
  auto* p = reinterpret_cast<uint8_t*>(out.data());
  auto put16 = [](uint8_t* q, uint32_t v) { q[0] = v & 0xFF, q[1] = (v >> 8) & 0xFF; };
  auto put32 = [](uint8_t* q, uint32_t v) {
    for (int i = 0; i < 4; ++i) q[i] = (v >> (8 * i)) & 0xFF;
  };
  p[0] = 'B', p[1] = 'M';
  put32(p + 2, 54 + imageSize);
  put32(p + 10, 54);
  put32(p + 14, 40);
  put32(p + 18, w);
  // A positive height marks the rows as bottom-up, so the loop below must start from y1 - 1.
  put32(p + 22, h);
  put16(p + 26, 1);
  put16(p + 28, 24);
  put32(p + 34, imageSize);
  for (uint32_t fy = 0; fy < h; ++fy) {
    const uint32_t* src = surface.Row(y1 - 1 - static_cast<int32_t>(fy)) + x0;
    uint8_t* dst = p + 54 + size_t{fy} * stride;
    for (uint32_t x = 0; x < w; ++x) {
      dst[3 * x] = src[x] & 0xFF;
      dst[3 * x + 1] = (src[x] >> 8) & 0xFF;
      dst[3 * x + 2] = (src[x] >> 16) & 0xFF;
    }
  }
  return out;
}

}  // namespace lumov
