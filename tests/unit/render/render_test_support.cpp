/*
 * Turns surfaces into text and back, and holds them against stored PNG images. The golden check
 * either writes the image or decodes the stored one and compares sizes, then pixels; the
 * environment picks the way before any file is touched. Writing goes through WriteBytes, which
 * makes the folders it needs. Failures are reported through gtest, so the helpers are to be called
 * from a running test.
 */
#include "unit/render/render_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "render/blit.h"
#include "render/image_codec.h"

namespace lumov::testing {

// The first row sets the width, so all rows should be equally long. An empty list or a character
// missing from the map throws from at().
std::unique_ptr<TSurface> SurfaceFromArt(const std::vector<std::string>& rows,
                                         const std::map<char, uint32_t>& colours) {
  auto s =
      TSurface::Create(static_cast<int32_t>(rows.at(0).size()), static_cast<int32_t>(rows.size()));
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < rows[y].size(); ++x) {
      s->SetPixel(static_cast<int32_t>(x), static_cast<int32_t>(y), colours.at(rows[y][x]));
    }
  }
  return s;
}

std::vector<std::string> ArtFromSurface(const TSurface& surface,
                                        const std::map<char, uint32_t>& colours) {
  std::vector<std::string> rows;
  for (int32_t y = 0; y < surface.Height(); ++y) {
    std::string row;
    for (int32_t x = 0; x < surface.Width(); ++x) {
      char c = '?';
      // The loop does not stop at a match: if two characters share a colour, the later one in the
      // map's order is used.
      for (const auto& [k, v] : colours) {
        if (v == surface.GetPixel(x, y)) c = k;
      }
      row += c;
    }
    rows.push_back(row);
  }
  return rows;
}

void ExpectMatchesGolden(const TSurface& surface, const std::string& name,
                         const std::string& folder) {
  const std::string path =
      std::string(LUMOV_TEST_DATA) + "/unit/" + folder + "/golden/" + name + ".png";
  const char* update = std::getenv("LUMOV_UPDATE_GOLDEN");
  const char* ci = std::getenv("CI");
  // This comes before the update branch, so a refused run writes nothing. An empty CI variable
  // counts as not set.
  if (update != nullptr && std::string(update) == "1" && ci != nullptr && *ci != '\0') {
    // A CI run that rewrote its golden images would compare nothing.
    ADD_FAILURE() << name << ": LUMOV_UPDATE_GOLDEN is refused when CI is set";
    return;
  }
  if (update != nullptr && std::string(update) == "1") {
    WriteBytes(path, EncodePng(surface));
    // An enlarged copy beside the build, for checking by eye.
    const int scale = surface.Width() <= 64 ? 8 : 4;
    // A surface 40 wide becomes 320 wide, one 120 wide becomes 480.
    auto big = TSurface::Create(surface.Width() * scale, surface.Height() * scale);
    BlitStretched(*big, big->Bounds(), surface, surface.Bounds(), 0);
    WriteBytes(std::string(LUMOV_BUILD_DIR) + "/test-scratch/golden-view/" + name + ".png",
               EncodePng(*big));
    return;
  }
  std::ifstream in(path, std::ios::binary);
  // A failed ASSERT leaves only this function; the calling test goes on.
  ASSERT_TRUE(in) << "missing golden image " << path;
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string data = bytes.str();
  auto golden = DecodePng(reinterpret_cast<const uint8_t*>(data.data()), data.size());
  ASSERT_TRUE(golden.surface) << golden.error;
  // Equal sizes are settled first, so the loop below can use the same coordinates in both images.
  ASSERT_EQ(golden.surface->Width(), surface.Width()) << name;
  ASSERT_EQ(golden.surface->Height(), surface.Height()) << name;
  int mismatches = 0;
  for (int32_t y = 0; y < surface.Height(); ++y) {
    for (int32_t x = 0; x < surface.Width(); ++x) {
      // The counter moves only when the pixels differ, because of the &&. With 8 differing pixels,
      // 5 are listed and the final check still reports 8.
      if (golden.surface->GetPixel(x, y) != surface.GetPixel(x, y) && mismatches++ < 5) {
        ADD_FAILURE() << name << ": pixel (" << x << "," << y << ") is " << std::hex
                      << surface.GetPixel(x, y) << ", golden " << golden.surface->GetPixel(x, y);
      }
    }
  }
  EXPECT_EQ(mismatches, 0) << name;
}

std::string ScratchDir(const std::string& name) {
  // Whatever an earlier run left under this name is deleted, so two users of one name would wipe
  // each other's files.
  const std::string dir = std::string(LUMOV_BUILD_DIR) + "/test-scratch/graphics/" + name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace lumov::testing
