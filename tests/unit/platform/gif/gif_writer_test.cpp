// GIF files written and read back: frames keep their pixels exactly while
// they have at most 256 colours, delays are kept, a frame of another size is
// cropped or padded, and an unwritable path is refused with its name.
#include "platform/gif/gif_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace lumov {
namespace {

TPixelBuffer Picture(int32_t w, int32_t h, uint32_t (*colour)(int32_t, int32_t)) {
  TPixelBuffer p;
  p.width = w;
  p.height = h;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) p.pixels.push_back(colour(x, y));
  }
  return p;
}

std::string Scratch(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / "lumov-gif-test";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

TEST(GifWriter, FramesComeBackExactlyWithTheirDelays) {
  // 200 colours in a gradient, then two flat colours, then a smaller frame.
  TPixelBuffer many = Picture(40, 30, [](int32_t x, int32_t y) {
    return static_cast<uint32_t>(((x % 10 * 25) << 16) | ((y % 20 * 12) << 8) | 7);
  });
  TPixelBuffer two =
      Picture(40, 30, [](int32_t x, int32_t) { return x < 20 ? 0xFF0000u : 0x00FF00u; });
  TPixelBuffer small = Picture(10, 10, [](int32_t, int32_t) { return 0x123456u; });
  std::string path = Scratch("frames.gif");
  std::string error;
  auto writer = CreateGifWriter(path, 40, 30, error);
  ASSERT_TRUE(writer) << error;
  ASSERT_TRUE(writer->AddFrame(many.View(), 3, error)) << error;
  ASSERT_TRUE(writer->AddFrame(two.View(), 7, error)) << error;
  ASSERT_TRUE(writer->AddFrame(small.View(), 0, error)) << error;
  ASSERT_TRUE(writer->Close(error)) << error;

  std::vector<TGifFrame> frames;
  ASSERT_TRUE(ReadGifFile(path, frames, error)) << error;
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].picture.pixels, many.pixels);
  EXPECT_EQ(frames[0].delayCs, 3);
  EXPECT_EQ(frames[1].picture.pixels, two.pixels);
  EXPECT_EQ(frames[1].delayCs, 7);
  EXPECT_EQ(frames[2].delayCs, 1) << "a delay is at least one hundredth";
  EXPECT_EQ(frames[2].picture.Pixel(5, 5), 0x123456u);
  EXPECT_EQ(frames[2].picture.Pixel(20, 20), 0u) << "padded with black";
}

TEST(GifWriter, RefusesWhatItCannotWrite) {
  std::string error;
  EXPECT_FALSE(CreateGifWriter("/nonexistent-folder/a.gif", 10, 10, error));
  EXPECT_NE(error.find("/nonexistent-folder/a.gif"), std::string::npos) << error;
  EXPECT_FALSE(CreateGifWriter(Scratch("zero.gif"), 0, 10, error));
  std::vector<TGifFrame> frames;
  EXPECT_FALSE(ReadGifFile(Scratch("missing.gif"), frames, error));
}

}  // namespace
}  // namespace lumov
