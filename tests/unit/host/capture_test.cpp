// What captures say: the log line names the file with its folder, the status
// bar's line by its name alone (a long folder would hide it), failures are
// marked.
#include "host/capture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace lumov {
namespace {

struct TLine {
  std::string log, bar;
  bool failed;
};

TEST(Capture, TheLogNamesTheWholePathAndTheBarTheFileName) {
  namespace fs = std::filesystem;
  fs::path folder = fs::temp_directory_path() / ("lumov-capture-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder / "a folder with a long name");
  std::string where = (folder / "a folder with a long name").string();
  std::vector<TLine> lines;
  TCapture capture(where, true, [&](const std::string& log, const std::string& bar, bool failed) {
    lines.push_back({log, bar, failed});
  });
  TPixelBuffer picture{2, 2, {1, 2, 3, 4}};

  std::string png = capture.Screenshot(picture.View());
  ASSERT_EQ(lines.size(), 1u);
  std::string name = png.substr(png.find_last_of('/') + 1);
  EXPECT_EQ(png.substr(0, where.size() + 7), where + "/lumov-");
  EXPECT_EQ(lines[0].log, "Screenshot saved " + png);
  EXPECT_EQ(lines[0].bar, "Screenshot saved " + name);
  EXPECT_FALSE(lines[0].failed);
  EXPECT_TRUE(fs::exists(png));

  capture.ToggleGif();
  capture.FrameShown(picture.View(), 0);
  capture.FrameShown(picture.View(), 17);
  capture.ToggleGif();
  ASSERT_EQ(lines.size(), 3u);
  std::string gif = lines[1].log.substr(std::string("Recording GIF ").size());
  std::string gifName = gif.substr(gif.find_last_of('/') + 1);
  EXPECT_EQ(lines[1].bar, "Recording GIF " + gifName);
  EXPECT_EQ(lines[2].log.rfind("GIF saved " + gif + " (2 frames, ", 0), 0u) << lines[2].log;
  // The bar, narrower, leaves out what the encoding cost.
  EXPECT_EQ(lines[2].bar, "GIF saved " + gifName + " (2 frames)");

  // A folder that is gone: the failure names the file too, and says so.
  fs::remove_all(folder);
  EXPECT_EQ(capture.Screenshot(picture.View()), "");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(lines[3].failed);
  EXPECT_EQ(lines[3].log.rfind("cannot write the screenshot " + where + "/lumov-", 0), 0u);
  EXPECT_EQ(lines[3].bar.rfind("cannot write the screenshot lumov-", 0), 0u);
}

}  // namespace
}  // namespace lumov
