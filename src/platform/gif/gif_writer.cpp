// GIF encoding through giflib, palettes through libimagequant.
#include "platform/gif/gif_writer.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <libimagequant.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/core/scope_guard.h"

namespace lumov {
namespace {

// giflib answers null for a code it does not know, so such a code is shown as its number: 999
// gives "GIF error 999".
std::string GifError(int code) {
  const char* text = GifErrorString(code);
  return text != nullptr ? text : "GIF error " + std::to_string(code);
}

// The frame as RGBA bytes of the writer's size (cropped or padded).
void ToRgba(TPixelView frame, int32_t width, int32_t height, std::vector<uint8_t>& rgba) {
  // The cast comes first so that the product is computed in size_t and not in 32 bits.
  rgba.assign(static_cast<size_t>(width) * height * 4, 0);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* out = rgba.data() + static_cast<size_t>(y) * width * 4;
    for (int32_t x = 0; x < width; ++x, out += 4) {
      // Pixels are 0xRRGGBB, so 0xFF8000 becomes 255, 128, 0. The top byte is ignored and alpha is
      // forced to 255, which makes the padding outside the frame opaque black, as in ExactPalette.
      uint32_t p = (y < frame.height && x < frame.width) ? frame.Row(y)[x] : 0;
      out[0] = static_cast<uint8_t>(p >> 16);
      out[1] = static_cast<uint8_t>(p >> 8);
      out[2] = static_cast<uint8_t>(p);
      out[3] = 255;
    }
  }
}

// Streams frames to an open GIF file, each with a colour table of its own. AddFrame first tries
// ExactPalette and falls back to Quantize; both fill one index byte per pixel and make the map
// that AddFrame frees. The writer owns the giflib handle until Close, after which AddFrame refuses
// further frames.
class TGiflibWriter final : public TGifWriter {
 public:
  TGiflibWriter(GifFileType* file, int32_t width, int32_t height)
      : file_(file), width_(width), height_(height) {}
  // Closing here loses the error text, so a caller that must know whether the file was finished
  // calls Close itself first; the second call then does nothing.
  ~TGiflibWriter() override {
    std::string ignored;
    Close(ignored);
  }

  bool AddFrame(TPixelView frame, int32_t delayCs, std::string& error) override {
    if (file_ == nullptr) {
      error = "the GIF file is closed";
      return false;
    }
    std::vector<uint8_t> indexes(static_cast<size_t>(width_) * height_);
    ColorMapObject* map = nullptr;
    // Most game frames have few colours: those are kept exactly, without
    // the quantizer's cost.
    if (!ExactPalette(frame, indexes, map)) {
      ToRgba(frame, width_, height_, rgba_);
      if (!Quantize(indexes, map, error)) return false;
    }
    // The map is this call's own on every path below. The early return above has nothing to free,
    // because a failed Quantize leaves map null.
    TScopeGuard freeMap([&] { GifFreeMapObject(map); });

    // The loop block has to stand before the first image, so it is written while no frame has been
    // completed.
    if (frames_ == 0 && !WriteLoopExtension(error)) return false;
    // Graphic control: the delay; the frame replaces the one before.
    GraphicsControlBlock control{};
    // Leaving the old picture in place is enough, because each frame covers the whole canvas and
    // has no transparent pixels.
    control.DisposalMode = DISPOSE_DO_NOT;
    // Delays are in hundredths of a second; zero and negative ones become 1.
    control.DelayTime = std::max(delayCs, 1);
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    size_t length = EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(file_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) ==
            GIF_ERROR ||
        EGifPutImageDesc(file_, 0, 0, width_, height_, false, map) == GIF_ERROR) {
      error = GifError(file_->Error);
      return false;
    }
    // The image is not interlaced, so rows go out from top to bottom, and giflib expects exactly
    // width times height pixels before the next record.
    for (int32_t y = 0; y < height_; ++y) {
      if (EGifPutLine(file_, indexes.data() + static_cast<size_t>(y) * width_, width_) ==
          GIF_ERROR) {
        error = GifError(file_->Error);
        return false;
      }
    }
    ++frames_;
    return true;
  }

  bool Close(std::string& error) override {
    if (file_ == nullptr) return true;
    int code = 0;
    bool ok = EGifCloseFile(file_, &code) == GIF_OK;
    // Cleared even when closing failed, so that the handle is never passed to giflib again.
    file_ = nullptr;
    if (!ok) error = GifError(code);
    return ok;
  }

  int64_t FrameCount() const override { return frames_; }

 private:
  // Palette and indexes of a frame of at most 256 colours, in the order the
  // colours first appear; false when it has more.
  bool ExactPalette(TPixelView frame, std::vector<uint8_t>& indexes, ColorMapObject*& map) {
    std::vector<uint32_t> colours;
    colours.reserve(256);
    std::unordered_map<uint32_t, uint8_t> index;
    // Pixels are masked to 24 bits, so this start value equals none of them and the first pixel
    // always goes through the map. After that, runs of one colour skip the lookup.
    uint32_t last = 0xFFFFFFFFu;
    uint8_t lastIndex = 0;
    for (int32_t y = 0; y < height_; ++y) {
      uint8_t* out = indexes.data() + static_cast<size_t>(y) * width_;
      for (int32_t x = 0; x < width_; ++x) {
        uint32_t p = (y < frame.height && x < frame.width) ? frame.Row(y)[x] & 0xFFFFFF : 0;
        if (p != last) {
          auto found = index.find(p);
          if (found == index.end()) {
            // The 257th colour ends the attempt, which also keeps each index within a byte (0 to
            // 255). The indexes written so far do not matter, since Quantize overwrites them all.
            if (colours.size() == 256) return false;
            found = index.emplace(p, static_cast<uint8_t>(colours.size())).first;
            colours.push_back(p);
          }
          last = p;
          lastIndex = found->second;
        }
        out[x] = lastIndex;
      }
    }
    // Doubling from 2 gives 2 entries for one colour, 8 for five and 256 for 129 or more; the
    // unused entries stay black.
    int size = 2;
    while (size < static_cast<int>(colours.size())) size *= 2;
    std::vector<GifColorType> table(static_cast<size_t>(size), GifColorType{0, 0, 0});
    for (size_t i = 0; i < colours.size(); ++i) {
      table[i] = {static_cast<GifByteType>(colours[i] >> 16),
                  static_cast<GifByteType>(colours[i] >> 8), static_cast<GifByteType>(colours[i])};
    }
    map = GifMakeMapObject(size, table.data());
    // A failed allocation also answers false, so the frame goes on to Quantize, which reports an
    // error if it fails as well.
    return map != nullptr;
  }

  // Palette and indexes of the frame in rgba_: the best quality libimagequant
  // reaches, without dithering, so that flat game graphics stay flat.
  bool Quantize(std::vector<uint8_t>& indexes, ColorMapObject*& map, std::string& error) {
    liq_attr* attr = liq_attr_create();
    if (attr == nullptr) {
      error = "out of memory choosing a palette";
      return false;
    }
    // The guards run in reverse order of declaration: the result is destroyed first, then the
    // image, then the attributes.
    TScopeGuard freeAttr([&] { liq_attr_destroy(attr); });
    // A minimum of 0 means that no frame is rejected for poor quality, however many colours it
    // has.
    liq_set_quality(attr, 0, 100);
    liq_set_speed(attr, 4);
    // The image refers to the pixels in rgba_ without copying them, so rgba_ must not change or be
    // resized until the image is destroyed.
    liq_image* image = liq_image_create_rgba(attr, rgba_.data(), width_, height_, 0);
    if (image == nullptr) {
      error = "cannot hand the frame to the quantizer";
      return false;
    }
    TScopeGuard freeImage([&] { liq_image_destroy(image); });
    liq_result* result = nullptr;
    if (liq_image_quantize(image, attr, &result) != LIQ_OK) {
      error = "cannot choose a palette for the frame";
      return false;
    }
    TScopeGuard freeResult([&] { liq_result_destroy(result); });
    liq_set_dithering_level(result, 0.0f);
    if (liq_write_remapped_image(result, image, indexes.data(), indexes.size()) != LIQ_OK) {
      error = "cannot map the frame onto its palette";
      return false;
    }
    // Read after remapping, because libimagequant may still refine the palette during that step.
    // The pointer belongs to result, so the colours are copied out before it goes.
    const liq_palette* palette = liq_get_palette(result);
    // GIF colour tables hold a power of two of entries.
    int size = 2;
    while (size < static_cast<int>(palette->count)) size *= 2;
    std::vector<GifColorType> colours(static_cast<size_t>(size), GifColorType{0, 0, 0});
    for (unsigned i = 0; i < palette->count; ++i) {
      colours[i] = {palette->entries[i].r, palette->entries[i].g, palette->entries[i].b};
    }
    map = GifMakeMapObject(size, colours.data());
    if (map == nullptr) {
      error = "out of memory making a colour table";
      return false;
    }
    return true;
  }

  bool WriteLoopExtension(std::string& error) {
    static const GifByteType kApp[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    // Sub-block number 1, then the repeat count as a 16-bit little-endian value, where 0 means
    // endless.
    static const GifByteType kLoopForever[] = {1, 0, 0};
    if (EGifPutExtensionLeader(file_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(file_, sizeof kApp, kApp) == GIF_ERROR ||
        EGifPutExtensionBlock(file_, sizeof kLoopForever, kLoopForever) == GIF_ERROR ||
        EGifPutExtensionTrailer(file_) == GIF_ERROR) {
      error = GifError(file_->Error);
      return false;
    }
    return true;
  }

  GifFileType* file_;
  int32_t width_, height_;
  int64_t frames_ = 0;
  // Kept between frames so that its memory is reused; it is filled just for frames that need the
  // quantizer.
  std::vector<uint8_t> rgba_;
};

}  // namespace

std::unique_ptr<TGifWriter> CreateGifWriter(const std::string& hostPath, int32_t width,
                                            int32_t height, std::string& error) {
  // GIF stores widths and heights in 16 bits, which gives the upper limit.
  if (width < 1 || height < 1 || width > 65535 || height > 65535) {
    error = "a GIF frame is 1 to 65535 pixels wide and high";
    return nullptr;
  }
  int code = 0;
  // Created like any other output file (giflib's own open makes it private).
  int fd = open(hostPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = "cannot create " + hostPath + ": " + std::strerror(errno);
    return nullptr;
  }
  // On success the descriptor belongs to giflib, and EGifCloseFile closes it; on failure it is
  // still ours to close.
  GifFileType* file = EGifOpenFileHandle(fd, &code);
  if (file == nullptr) {
    close(fd);
    error = "cannot create " + hostPath + ": " + GifError(code);
    return nullptr;
  }
  // Must come before the screen descriptor, which writes the file header with the version in it;
  // the loop and delay extensions need GIF89a.
  EGifSetGifVersion(file, true);
  // No global colour table is given, so every frame has to bring its own.
  if (EGifPutScreenDesc(file, width, height, 8, 0, nullptr) == GIF_ERROR) {
    // The error is read before closing, which frees file.
    error = GifError(file->Error);
    EGifCloseFile(file, &code);
    return nullptr;
  }
  return std::make_unique<TGiflibWriter>(file, width, height);
}

// Gives each frame as the full screen after its image has been drawn over the earlier ones. When
// the file cannot be opened or decoded, frames is left as it was; a frame without a colour table
// stops the reading with the earlier frames already in it.
bool ReadGifFile(const std::string& hostPath, std::vector<TGifFrame>& frames, std::string& error) {
  int code = 0;
  GifFileType* file = DGifOpenFileName(hostPath.c_str(), &code);
  if (file == nullptr) {
    error = "cannot open " + hostPath + ": " + GifError(code);
    return false;
  }
  TScopeGuard close([&] { DGifCloseFile(file, &code); });
  if (DGifSlurp(file) == GIF_ERROR) {
    error = GifError(file->Error);
    return false;
  }
  TPixelBuffer screen;
  screen.width = file->SWidth;
  screen.height = file->SHeight;
  screen.pixels.assign(static_cast<size_t>(screen.width) * screen.height, 0);
  frames.clear();
  for (int i = 0; i < file->ImageCount; ++i) {
    const SavedImage& image = file->SavedImages[i];
    const ColorMapObject* map =
        image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : file->SColorMap;
    if (map == nullptr) {
      error = "a frame without a colour table";
      return false;
    }
    GraphicsControlBlock control{};
    // A frame without a graphic control keeps a delay of 0 and this value, which is negative and
    // so matches no index.
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(file, i, &control);
    const GifImageDesc& d = image.ImageDesc;
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        int sx = d.Left + x, sy = d.Top + y;
        // Images may reach past the screen: with Left 90 and Width 20 on a screen 100 wide,
        // columns 10 to 19 are dropped.
        if (sx >= screen.width || sy >= screen.height) continue;
        int index = image.RasterBits[static_cast<size_t>(y) * d.Width + x];
        // Skipped pixels keep what earlier frames drew there, or the black the screen began with.
        // The second test keeps an index beyond a short table from reading past its end.
        if (index == control.TransparentColor || index >= map->ColorCount) continue;
        const GifColorType& c = map->Colors[index];
        screen.pixels[static_cast<size_t>(sy) * screen.width + sx] =
            (uint32_t{c.Red} << 16) | (uint32_t{c.Green} << 8) | c.Blue;
      }
    }
    frames.push_back({screen, control.DelayTime});
  }
  return true;
}

}  // namespace lumov
