// The player run as a program: options, headless runs on the virtual clock
// without a page (the white screen of a stopped program), full screen,
// recordings and scripted input.
#include <gtest/gtest.h>

#include <filesystem>

#include "integration/cli_runner.h"
#include "render/image_codec.h"

namespace lumov::testing {
namespace {

std::unique_ptr<TSurface> ReadPng(const std::string& path) {
  std::string png = ReadFile(path);
  TImageDecodeResult r = DecodePng(reinterpret_cast<const uint8_t*>(png.data()), png.size());
  EXPECT_TRUE(r.surface) << path << ": " << r.error;
  return std::move(r.surface);
}

// Whether every pixel of rect is the pixel.
bool AllPixels(const TSurface& s, TRect rect, uint32_t pixel) {
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    for (int32_t x = rect.left; x < rect.right; ++x) {
      if (s.GetPixel(x, y) != pixel) return false;
    }
  }
  return true;
}

TEST(PlayerCli, HeadlessLogToStandardOutputShowsTheBootLines) {
  auto r = RunLumov({"--headless", "--virtual-clock", "--frames", "1", "--log", "-"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Welcome to Lumov System Ver 1.22\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Compiling kernel\\classes\\host\\Window.lumov\n"), std::string::npos);
  EXPECT_NE(r.out.find("\nReady\n"), std::string::npos);
  EXPECT_EQ(r.out.find("[message box]"), std::string::npos) << r.out;
}

TEST(PlayerCli, WithoutAPageTheScreenStaysWhite) {
  std::string dir = MakeScratchDir("player-white");
  auto r = RunLumov(
      {"--headless", "--virtual-clock", "--frames", "3", "--screenshot", dir + "/shot.png"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto shot = ReadPng(dir + "/shot.png");
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->Width(), 800);
  EXPECT_EQ(shot->Height(), 600);
  EXPECT_TRUE(AllPixels(*shot, shot->Bounds(), 0xFFFFFF));
}

TEST(PlayerCli, FullScreenCentresTheGameScreenOnTheDisplay) {
  std::string dir = MakeScratchDir("player-fullscreen");
  auto r = RunLumov({"--headless", "--virtual-clock", "--frames", "2", "--screenshot",
                     dir + "/shot.png", "FULLSCREEN"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto shot = ReadPng(dir + "/shot.png");
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->Width(), 1024);
  ASSERT_EQ(shot->Height(), 768);
  // 800 x 600 at (112, 84); the bands around it in the background colour.
  EXPECT_TRUE(AllPixels(*shot, {112, 84, 912, 684}, 0xFFFFFF));
  EXPECT_TRUE(AllPixels(*shot, {0, 0, 112, 768}, 0));
  EXPECT_TRUE(AllPixels(*shot, {112, 0, 1024, 84}, 0));
  EXPECT_TRUE(AllPixels(*shot, {912, 84, 1024, 768}, 0));
  EXPECT_TRUE(AllPixels(*shot, {112, 684, 912, 768}, 0));
}

TEST(PlayerCli, ARecordingFollowsTheVirtualClock) {
  std::string dir = MakeScratchDir("player-record");
  auto r = RunLumov(
      {"--headless", "--virtual-clock", "--frames", "10", "--record-audio", dir + "/out.wav"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string wav = ReadFile(dir + "/out.wav");
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 4), "WAVE");
  EXPECT_EQ(wav.size() - 44, 2u * (170 * 44100 / 1000));
  EXPECT_EQ(wav.find_first_not_of('\0', 44), std::string::npos);  // no music: silence
}

TEST(PlayerCli, AScriptedCloseEndsTheRun) {
  std::string dir = MakeScratchDir("player-close");
  WriteFile(dir + "/input.txt", "# close the window at frame 4\n4 close\n");
  auto r = RunLumov({"--headless", "--virtual-clock", "--input", dir + "/input.txt",
                     "--record-audio", dir + "/out.wav"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadFile(dir + "/out.wav").size() - 44, 2u * (68 * 44100 / 1000));
}

TEST(PlayerCli, BadInputScriptsAndUnwritableOutputsFail) {
  std::string dir = MakeScratchDir("player-bad");
  WriteFile(dir + "/input.txt", "1 key down A\n2 key down BOGUS\n");
  auto r =
      RunLumov({"--headless", "--virtual-clock", "--frames", "1", "--input", dir + "/input.txt"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("line 2: unknown key 'BOGUS'"), std::string::npos) << r.err;
  r = RunLumov({"--headless", "--frames", "1", "--input", dir + "/none.txt"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("cannot read the input script"), std::string::npos) << r.err;
  r = RunLumov({"--headless", "--virtual-clock", "--frames", "1", "--screenshot",
                dir + "/no/such/folder/shot.png"});
  EXPECT_EQ(r.exitCode, 1);
  r = RunLumov({"--headless", "--frames", "1", "--record-audio", dir + "/no/such/out.wav"});
  EXPECT_EQ(r.exitCode, 1);
}

TEST(PlayerCli, ABootFailureEndsTheRunWithItsMessage) {
  std::string dir = MakeScratchDir("player-noboot");
  auto r =
      RunLumov({"--home", dir, "--headless", "--virtual-clock", "--frames", "1", "--log", "-"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("[message box]"), std::string::npos) << r.out;
}

TEST(PlayerCli, RejectsUnknownOptionsAndMalformedFrameCounts) {
  for (std::vector<std::string> args : {std::vector<std::string>{"--no-such-option"},
                                        {"--frames", "many"},
                                        {"--log"},
                                        {"-x", "--headless"},
                                        {"a.cmml", "b.cmml"}}) {
    auto r = RunLumov(args);
    EXPECT_EQ(r.exitCode, 2) << args[0];
    EXPECT_EQ(r.out, "") << args[0];
    EXPECT_NE(r.err.find("Usage: lumov"), std::string::npos) << r.err;
  }
}

TEST(PlayerCli, BothProgramsAnswerHelp) {
  auto player = RunLumov({"--help"});
  EXPECT_EQ(player.exitCode, 0);
  EXPECT_NE(player.out.find("--headless"), std::string::npos);
  EXPECT_NE(player.out.find("FRAME mouse down left|right|middle X Y"), std::string::npos);
  auto dev = RunLumovDev({"--help"});
  EXPECT_EQ(dev.exitCode, 0);
  EXPECT_NE(dev.out.find("Usage: lumov-dev"), std::string::npos);
}

}  // namespace
}  // namespace lumov::testing

namespace lumov::testing {
namespace {

TEST(PlayerCli, HeadlessWithoutAPageOrAFrameCountEndsAfterBoot) {
  // A home with the kernel library but no finished game.
  std::string home = MakeScratchDir("no-game");
  std::filesystem::create_directory_symlink(std::string(LUMOV_BUILD_DIR) + "/Kernel",
                                            home + "/Kernel");
  auto r = RunLumov({"--home", home, "--headless", "--log", "-"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Ready\n"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace lumov::testing
