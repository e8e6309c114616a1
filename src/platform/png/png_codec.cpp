// PNG reading and writing through libpng.
#include "platform/png/png_codec.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace lumov {

namespace {

// Everything that must outlive a libpng error (which jumps back to setjmp)
// lives here, in the caller's frame, never in the frame that calls setjmp.
struct TPngReadJob {
  const uint8_t* data = nullptr;
  size_t size = 0;
  // Never passes size, so the subtraction in ReadCallback cannot wrap around.
  size_t pos = 0;
  TPixelBuffer picture;
  // One pointer per picture row, into picture.pixels; the pixels must not be resized once these
  // are set.
  std::vector<png_bytep> rows;
  char error[200] = {};
};

// Hands libpng the next length bytes of the memory block. Comparing with what is left, instead of
// adding to pos, avoids overflow: with size 100 and pos 90, a request for 12 exceeds the 10 left,
// and png_error leaves without returning.
void ReadCallback(png_structp png, png_bytep out, png_size_t length) {
  auto* job = static_cast<TPngReadJob*>(png_get_io_ptr(png));
  if (length > job->size - job->pos) png_error(png, "the file is truncated");
  std::memcpy(out, job->data + job->pos, length);
  job->pos += length;
}

// Keeps the message for DecodePngPixels, cut to 199 characters and a zero byte, then jumps to the
// setjmp in ReadPng. libpng requires that an error callback never return.
void ErrorCallback(png_structp png, png_const_charp message) {
  auto* job = static_cast<TPngReadJob*>(png_get_error_ptr(png));
  std::snprintf(job->error, sizeof job->error, "%s", message);
  png_longjmp(png, 1);
}

// Takes the place of libpng's default handler, which would print warnings to stderr.
void WarningCallback(png_structp, png_const_charp) {}

// Only plain values in this frame: libpng leaves it by longjmp on errors.
bool ReadPng(TPngReadJob* job) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, job, ErrorCallback, WarningCallback);
  if (png == nullptr) {
    std::snprintf(job->error, sizeof job->error, "cannot start the decoder");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    std::snprintf(job->error, sizeof job->error, "cannot start the decoder");
    return false;
  }
  // Answers 0 now and 1 when ErrorCallback jumps back, whether from inside libpng or from a
  // png_error call below. Both structs exist before this point, so the cleanup has valid pointers.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, job, ReadCallback);
  // The limits must be in force before png_read_info, which parses the header and the chunks ahead
  // of the image data.
  png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
  png_set_chunk_malloc_max(png, 16u << 20);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  // The product is taken in 64 bits so that it cannot wrap before it is compared.
  if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide ||
      int64_t{width} * height > kMaxPicturePixels) {
    png_error(png, "the picture is too large");
  }
  const int colorType = png_get_color_type(png, info);
  const int bitDepth = png_get_bit_depth(png, info);
  // Everything becomes 8-bit B, G, R and a zero filler byte: in memory that
  // is our 0x00RRGGBB pixel.
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (bitDepth == 16) png_set_scale_16(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(png);
  }
  // Expanding a palette also turns a transparency chunk into alpha.
  if ((colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS)) {
    png_set_strip_alpha(png);
  }
  png_set_bgr(png);
  png_set_filler(png, 0, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  // Interlace handling and all conversions must be requested before this call; after it,
  // png_get_rowbytes reports the converted layout.
  png_read_update_info(png, info);
  // Rows are decoded straight into the 32-bit pixels, so a longer row would overrun its place: a
  // width of 10 must give exactly 40 bytes.
  if (png_get_rowbytes(png, info) != size_t{width} * 4) png_error(png, "unexpected row layout");
  job->picture.width = static_cast<int32_t>(width);
  job->picture.height = static_cast<int32_t>(height);
  job->picture.pixels.assign(size_t{width} * height, 0);
  job->rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) {
    job->rows[y] = reinterpret_cast<png_bytep>(job->picture.pixels.data() + size_t{y} * width);
  }
  png_read_image(png, job->rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  uint32_t* p = job->picture.pixels.data();
  for (size_t i = 0, n = size_t{width} * height; i < n; ++i) p[i] &= 0xFFFFFF;
  return true;
}

struct TPngWriteJob {
  std::string out;
  bool failed = false;
};

// After an error the partial output stays in the job, and EncodePngPixels drops it.
void WriteCallback(png_structp png, png_bytep bytes, png_size_t length) {
  auto* job = static_cast<TPngWriteJob*>(png_get_io_ptr(png));
  job->out.append(reinterpret_cast<const char*>(bytes), length);
}
void FlushCallback(png_structp) {}
void WriteErrorCallback(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}

// The rows and the output live in EncodePngPixels, so an error jump out of libpng does not skip
// their destructors.
bool WritePng(TPngWriteJob* job, TPixelView picture, png_bytep* rows) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, job, WriteErrorCallback, WarningCallback);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, job, WriteCallback, FlushCallback);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
               static_cast<png_uint_32>(picture.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_set_bgr(png);
  // On writing, this makes libpng leave out the fourth byte of each pixel, so 0x00RRGGBB is stored
  // as three bytes.
  png_set_filler(png, 0, PNG_FILLER_AFTER);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

// The size test comes first because png_sig_cmp reads eight bytes.
bool HasPngSignature(const uint8_t* data, size_t size) {
  return data != nullptr && size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

TPngDecodeResult DecodePngPixels(const uint8_t* data, size_t size) {
  TPngDecodeResult result;
  if (!HasPngSignature(data, size)) {
    result.error = "the file is not a PNG picture";
    return result;
  }
  TPngReadJob job;
  job.data = data;
  job.size = size;
  if (!ReadPng(&job)) {
    result.error = job.error;
    return result;
  }
  result.ok = true;
  result.picture = std::move(job.picture);
  return result;
}

std::string EncodePngPixels(TPixelView picture) {
  if (picture.pixels == nullptr || picture.width < 1 || picture.height < 1) return {};
  std::vector<png_bytep> rows(static_cast<size_t>(picture.height));
  for (int32_t y = 0; y < picture.height; ++y) {
    // The const is cast away only to fit libpng's row type; libpng copies each row before
    // converting it, so the picture is unchanged.
    rows[y] = reinterpret_cast<png_bytep>(const_cast<uint32_t*>(picture.Row(y)));
  }
  TPngWriteJob job;
  if (!WritePng(&job, picture, rows.data())) return {};
  // job.out is a member, so without the move the return would copy the whole encoded picture.
  return std::move(job.out);
}

}  // namespace lumov
