// The player run as a program: options, headless runs on the virtual clock
// without a page (the white screen of a stopped program), full screen,
// recordings and scripted input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "integration/cli_runner.h"
#include "render/image_codec.h"

namespace lumov::testing {
namespace {

// A decode failure is only recorded here and a null surface comes back, so each caller asserts the
// result before it reads a pixel.
std::unique_ptr<TSurface> ReadPng(const std::string& path) {
  std::string png = ReadFile(path);
  TImageDecodeResult r = DecodePng(reinterpret_cast<const uint8_t*>(png.data()), png.size());
  EXPECT_TRUE(r.surface) << path << ": " << r.error;
  return std::move(r.surface);
}

// Whether every pixel of rect is the pixel.
bool AllPixels(const TSurface& s, TRect rect, uint32_t pixel) {
  // right and bottom are exclusive, so {0, 0, 112, 768} covers columns 0 to 111. An empty rect has
  // no pixel to disagree and answers true.
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    for (int32_t x = rect.left; x < rect.right; ++x) {
      if (s.GetPixel(x, y) != pixel) return false;
    }
  }
  return true;
}

TEST(PlayerCli, HeadlessLogToStandardOutputShowsTheBootLines) {
  // The log name "-" sends the log to standard output, which is why the boot lines are looked for
  // in r.out and not in a file.
  auto r = RunLumov({"--headless", "--virtual-clock", "--frames", "1", "--log", "-"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Welcome to Lumov System Ver 1.22\n"), std::string::npos) << r.out;
  // In the default language the log names the class by its full host path, so the expected line
  // has to be built from the build folder.
  EXPECT_NE(r.out.find("Compiling " + std::string(LUMOV_BUILD_DIR) +
                       "/Kernel/classes/host/Window.lumov\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("\nReady\n"), std::string::npos);
  EXPECT_EQ(r.out.find("[message box]"), std::string::npos) << r.out;
  // With the original texts the paths keep the kernel's own form, relative
  // to the home folder.
  auto original = RunCommand("/usr/bin/env", {"LUMOV_LANGUAGE=original", LUMOV_BIN, "--headless",
                                              "--virtual-clock", "--frames", "1", "--log", "-"});
  EXPECT_EQ(original.exitCode, 0) << original.err;
  EXPECT_NE(original.out.find("Compiling kernel\\classes\\host\\Window.lumov\n"), std::string::npos)
      << original.out;
}

TEST(PlayerCli, WithoutAPageTheScreenStaysWhite) {
  std::string dir = MakeScratchDir("player-white");
  // No page is named; the screenshot shows what the player draws by itself.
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
  // The size is asserted, not just expected, because the rectangles below reach to column 1023 and
  // row 767.
  ASSERT_EQ(shot->Width(), 1024);
  ASSERT_EQ(shot->Height(), 768);
  // 800 x 600 at (112, 84); the bands around it in the background colour.
  EXPECT_TRUE(AllPixels(*shot, {112, 84, 912, 684}, 0xFFFFFF));
  // The margins come from halving what is left over: (1024 - 800) / 2 = 112 and (768 - 600) / 2 =
  // 84, so the game screen ends at 912 and 684. The left band takes the full height and the top
  // band runs to the right edge; with the two below, every pixel outside the game screen is
  // checked.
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
  // This must hold before the sizes below are worked out: with fewer than 44 bytes the unsigned
  // subtraction would wrap to a huge number.
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 4), "WAVE");
  // Each frame lasts 17 ms on the virtual clock, so 10 frames are 170 ms, or 7497 samples of two
  // bytes: 14994 bytes after the 44-byte header. The length follows the total time. Rounding each
  // frame down to 749 samples would give only 7490.
  EXPECT_EQ(wav.size() - 44, 2u * (170 * 44100 / 1000));
  EXPECT_EQ(wav.find_first_not_of('\0', 44), std::string::npos);  // no music: silence
}

TEST(PlayerCli, AScriptedCloseEndsTheRun) {
  std::string dir = MakeScratchDir("player-close");
  WriteFile(dir + "/input.txt", "# close the window at frame 4\n4 close\n");
  // No frame count is given, so the scripted close is what has to end this run.
  auto r = RunLumov({"--headless", "--virtual-clock", "--input", dir + "/input.txt",
                     "--record-audio", dir + "/out.wav"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The close at frame 4 leaves 4 frames of 17 ms, 68 ms in all. 68 * 44100 / 1000 is 2998.8, cut
  // to 2998 samples or 5996 bytes.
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
  // The parent folders do not exist, so the picture cannot be written. The exit code has to tell,
  // even though nothing is wrong with the run itself.
  r = RunLumov({"--headless", "--virtual-clock", "--frames", "1", "--screenshot",
                dir + "/no/such/folder/shot.png"});
  EXPECT_EQ(r.exitCode, 1);
  r = RunLumov({"--headless", "--frames", "1", "--record-audio", dir + "/no/such/out.wav"});
  EXPECT_EQ(r.exitCode, 1);
}

TEST(PlayerCli, ABootFailureEndsTheRunWithItsMessage) {
  std::string dir = MakeScratchDir("player-noboot");
  // The scratch folder is used as home without a Kernel folder in it, so there are no classes to
  // boot from. In a headless run the message box appears as a marked line in the log.
  auto r =
      RunLumov({"--home", dir, "--headless", "--virtual-clock", "--frames", "1", "--log", "-"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("[message box]"), std::string::npos) << r.out;
}

TEST(PlayerCli, RejectsUnknownOptionsAndMalformedFrameCounts) {
  // The cases are an unknown option, a count that is no number, an option without its value, an
  // unknown option ahead of a valid one, and two pages. The first element spells out its type
  // because the list's element type is deduced from it; the other braces then convert to it.
  for (std::vector<std::string> args : {std::vector<std::string>{"--no-such-option"},
                                        {"--frames", "many"},
                                        {"--log"},
                                        {"-x", "--headless"},
                                        {"a.cmml", "b.cmml"}}) {
    auto r = RunLumov(args);
    // Code 2 marks a wrong command line, apart from the 1 of a run that failed. The usage text
    // goes to standard error and standard output stays empty.
    EXPECT_EQ(r.exitCode, 2) << args[0];
    EXPECT_EQ(r.out, "") << args[0];
    EXPECT_NE(r.err.find("Usage: lumov"), std::string::npos) << r.err;
  }
}

TEST(PlayerCli, BothProgramsAnswerHelp) {
  // Help that was asked for is a success: it goes to standard output with code 0, unlike the usage
  // text after a bad option.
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
  // Neither a page nor a frame count is given, so the player has to end by itself; if it did not,
  // this call would wait for it.
  auto r = RunLumov({"--home", home, "--headless", "--log", "-"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Ready\n"), std::string::npos) << r.out;
}

TEST(PlayerCli, AClickOnACharacterWithoutMouseHandlersRaisesNothing) {
  // A page with one character that draws a box and defines no mouse handlers.
  // The click selects it (the player names the object a press reached in
  // $_tmp_cur_select before it calls its mouseDown): the box says so once.
  std::string home = MakeScratchDir("plain-click");
  std::filesystem::create_directory_symlink(std::string(LUMOV_BUILD_DIR) + "/Kernel",
                                            home + "/Kernel");
  // With no handler to report from, the box looks at the selection each time it is drawn. The told
  // flag keeps it from printing again in later frames.
  WriteFile(home + "/game/Box.lumov",
            "extends Char;\n"
            "function draw() {\n  fillRect(x, y, x + 20, y + 20, 255);\n"
            "  if ($_tmp_cur_select == this && !told) { told = 1; print(\"the click reached the "
            "box\"); }\n}\n");
  WriteFile(home + "/game/box.cmml",
            "<resourcelist name=\"box\">\n"
            " <resourcelist name=\"classes\">\n"
            "  <class name=\"Box\" src=\"Box.lumov\" category=\"\"/>\n"
            " </resourcelist>\n"
            " <resourcelist name=\"gen\">\n"
            "<generator className=\"Box\" name=\"$box\" inst_x=\"10\" inst_y=\"10\"/>\n"
            " </resourcelist>\n"
            "</resourcelist>\n");
  // The box covers 10 to 30 on both axes, so the left click at 15, 15 hits it and the right click
  // at 200, 200 falls on empty screen. Both press and release are sent, and the 8 frames of the
  // run leave room after the last event in frame 6.
  WriteFile(home + "/clicks.txt",
            "3 mouse down left 15 15\n4 mouse up left 15 15\n"
            "5 mouse down right 200 200\n6 mouse up right 200 200\n");
  auto r = RunLumov({"--home", home, "--headless", "--virtual-clock", "--frames", "8", "--log", "-",
                     "--input", home + "/clicks.txt", home + "/game/box.cmml"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Page Reconstruction"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("the click reached the box\n"), std::string::npos) << r.out;
  // Calling a handler the class lacks would show up as this error text, so its absence is the
  // point of the test. The line checked before it proves that the click did arrive.
  EXPECT_EQ(r.out.find("is not defined"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("[message box]"), std::string::npos) << r.out;
}

// The search goes on one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(PlayerCli, EachFailureIsReportedOnce) {
  // A kernel class that does not compile ends the boot.
  std::string home = MakeScratchDir("report-once-boot");
  // The library is copied here, not linked as in the other tests, because the next step overwrites
  // one of its classes. Through a link that would damage the build's own Kernel folder for every
  // other test.
  std::filesystem::copy(std::string(LUMOV_BUILD_DIR) + "/Kernel", home + "/Kernel",
                        std::filesystem::copy_options::recursive);
  WriteFile(home + "/Kernel/classes/util/System.lumov", "extends classes.lang.Object;\n}\n");
  auto r =
      RunLumov({"--home", home, "--headless", "--virtual-clock", "--frames", "1", "--log", "-"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(Occurrences(r.out, "Initialization Failed"), 1u) << r.out;

  // A page that links to itself, and one whose class does not compile.
  home = MakeScratchDir("report-once-page");
  std::filesystem::create_directory_symlink(std::string(LUMOV_BUILD_DIR) + "/Kernel",
                                            home + "/Kernel");
  // The page's only content is a link to itself, so a loader that followed it blindly would never
  // finish.
  WriteFile(home + "/game/self.cmml",
            "<resourcelist name=\"self\">\n <link src=\"self.cmml\"/>\n</resourcelist>\n");
  r = RunLumov({"--home", home, "--headless", "--virtual-clock", "--frames", "2", "--log", "-",
                home + "/game/self.cmml"});
  EXPECT_EQ(r.exitCode, 1) << r.err;  // the start page cannot be loaded
  EXPECT_EQ(Occurrences(r.out, "self.cmml is linked from itself."), 1u) << r.out;
  WriteFile(home + "/game/Bad.lumov", "x = ;\n");
  WriteFile(home + "/game/bad.cmml",
            "<resourcelist name=\"bad\">\n <resourcelist name=\"classes\">\n"
            "  <class name=\"Bad\" src=\"Bad.lumov\"/>\n </resourcelist>\n</resourcelist>\n");
  r = RunLumov({"--home", home, "--headless", "--virtual-clock", "--frames", "2", "--log", "-",
                home + "/game/bad.cmml"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  // Both the compiler's message and the failure message that follows from it must appear, each a
  // single time; a count of 0 fails as well as a count of 2.
  EXPECT_EQ(Occurrences(r.out, "Syntax error"), 1u) << r.out;
  EXPECT_EQ(Occurrences(r.out, "Initialization Failed"), 1u) << r.out;
}

// Half a second of middle C on the piano (a Standard MIDI file).
std::string HalfSecondNote() {
  const unsigned char bytes[] = {'M',  'T',  'h',  'd',  0,    0,    0,    6,
                                 0,    0,    0,    1,    0,    96,  // format 0, 96 ticks
                                 'M',  'T',  'r',  'k',  0,    0,    0,    22,
                                 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // tempo
                                 0x00, 0xC0, 0x00, 0x00, 0x90, 0x3C, 0x64, 0x60,
                                 0x80, 0x3C, 0x40,  // piano, on, off
                                 0x00, 0xFF, 0x2F, 0x00};
  // The length is passed because the data holds zero bytes; a string built from the pointer alone
  // would end at the first one.
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

TEST(PlayerCli, ARecordingHoldsMidiMusicFromTheFrameItStarts) {
  // Without an instrument set there is nothing to play the notes with, and the check for sound
  // below could not be met.
  if (!std::filesystem::exists("/usr/share/sounds/sf2/default-GM.sf2") &&
      !std::filesystem::exists("/usr/share/sounds/sf2/FluidR3_GM.sf2")) {
    GTEST_SKIP() << "no General MIDI instrument set installed";
  }
  std::string home = MakeScratchDir("record-midi");
  std::filesystem::create_directory_symlink(std::string(LUMOV_BUILD_DIR) + "/Kernel",
                                            home + "/Kernel");
  WriteFile(home + "/game/note.mid", HalfSecondNote());
  // The character starts the music in its tenth frame.
  WriteFile(home + "/game/Music.lumov",
            "extends Char;\n"
            "function action() {\n"
            "  frames += 1;\n"
            "  if (frames == 10) {\n"
            "    bgm = new BGM();\n"
            "    bgm.play(\"note.mid\");\n"
            "    print(\"music at \" + frames);\n"
            "  }\n"
            "}\n");
  // inst_frames gives the character's counter its start value of 0, so the first action makes it 1
  // and the tenth makes it 10.
  WriteFile(home + "/game/music.cmml",
            "<resourcelist name=\"music\">\n"
            " <resourcelist name=\"classes\">\n"
            "  <class name=\"Music\" src=\"Music.lumov\" category=\"\"/>\n"
            " </resourcelist>\n"
            " <resourcelist name=\"gen\">\n"
            "<generator className=\"Music\" name=\"$music\" inst_frames=\"0\"/>\n"
            " </resourcelist>\n"
            "</resourcelist>\n");
  auto r = RunLumov({"--home", home, "--headless", "--virtual-clock", "--frames", "60", "--log",
                     "-", "--record-audio", home + "/out.wav", home + "/game/music.cmml"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // This shows that the script reached its play call, so a silent recording further down points to
  // the sound and not to the page.
  ASSERT_NE(r.out.find("music at 10"), std::string::npos) << r.out;
  std::string wav = ReadFile(home + "/out.wav");
  ASSERT_GT(wav.size(), 44u);
  std::vector<int16_t> samples((wav.size() - 44) / 2);
  // The bytes are copied into the vector because the string's buffer need not be aligned for
  // 16-bit values.
  std::memcpy(samples.data(), wav.data() + 44, samples.size() * 2);
  // 60 frames of 17 ms are 1020 ms, or 44982 samples. The multiplications come first, so the
  // division loses nothing.
  ASSERT_EQ(samples.size(), static_cast<size_t>(60 * 17 * 44100 / 1000));
  // The music starts with the frame that started it, not before: silence for
  // the first frames, sound within the next few.
  auto firstSound = std::find_if(samples.begin(), samples.end(), [](int16_t v) { return v != 0; });
  ASSERT_NE(firstSound, samples.end()) << "the recording is silent";
  size_t start = static_cast<size_t>(firstSound - samples.begin());
  // This is cut from 749.7 to 749 samples, so the bounds below lie a few samples early.
  const size_t frame = 17 * 44100 / 1000;
  // Nine whole frames pass before the tenth begins, so the first sound may not come before sample
  // 9 * 749 = 6741. The upper bound of 11 * 749 = 8239 gives the instrument about one frame to
  // become audible.
  EXPECT_GE(start, 9 * frame);
  EXPECT_LT(start, 11 * frame);
  int peak = 0;
  for (size_t i = start; i < samples.size(); ++i) peak = std::max(peak, std::abs(int{samples[i]}));
  // One stray non-zero sample would satisfy the search above; the peak asks for a note of real
  // loudness.
  EXPECT_GT(peak, 200);
}

TEST(PlayerCli, BoldAndItalicTextShowInTheDefaultFace) {
  std::string home = MakeScratchDir("text-styles");
  std::filesystem::create_directory_symlink(std::string(LUMOV_BUILD_DIR) + "/Kernel",
                                            home + "/Kernel");
  // A page whose one character writes a line of text in the screen's face,
  // in the style its generator gives it.
  WriteFile(home + "/game/Label.lumov",
            "extends Char;\n"
            "function draw() {\n"
            "  setFont(\"\", bold, italic, 0);\n"
            "  drawText(10, 10, \"Lumov Ill\", 16776960, 12, 0);\n"
            "}\n");
  // Each call writes a page of its own, such as b1i0.cmml for bold without italic, and runs the
  // player on it. The pages share the Label class and the names keep one style's picture from
  // replacing another's.
  auto shoot = [&](int bold, int italic) {
    std::string name = "b" + std::to_string(bold) + "i" + std::to_string(italic);
    WriteFile(home + "/game/" + name + ".cmml",
              "<resourcelist name=\"" + name +
                  "\">\n"
                  " <resourcelist name=\"classes\">\n"
                  "  <class name=\"Label\" src=\"Label.lumov\" category=\"\"/>\n"
                  " </resourcelist>\n"
                  " <resourcelist name=\"gen\">\n"
                  "<generator className=\"Label\" name=\"$label\" inst_bold=\"" +
                  std::to_string(bold) + "\" inst_italic=\"" + std::to_string(italic) +
                  "\"/>\n"
                  " </resourcelist>\n"
                  "</resourcelist>\n");
    std::string shot = home + "/" + name + ".png";
    auto r = RunLumov({"--home", home, "--headless", "--virtual-clock", "--frames", "3",
                       "--screenshot", shot, home + "/game/" + name + ".cmml"});
    // An ASSERT cannot be used in a lambda that returns a value, so a failed run is recorded here
    // and the caller checks the picture for null.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return ReadPng(shot);
  };
  // Counts the pixels in the top left 160 x 40 area, where the text stands, that differ from the
  // background. The background is read from the bottom right corner, which the text does not
  // reach, so no colour has to be fixed here.
  auto inked = [](const TSurface& s) {
    const uint32_t background = s.GetPixel(s.Width() - 1, s.Height() - 1);
    int n = 0;
    for (int32_t y = 0; y < 40; ++y) {
      for (int32_t x = 0; x < 160; ++x) n += s.GetPixel(x, y) != background;
    }
    return n;
  };
  auto plain = shoot(0, 0), bold = shoot(1, 0), italic = shoot(0, 1);
  ASSERT_TRUE(plain && bold && italic);
  // The plain text must be visible first; against an empty picture the bold comparison would prove
  // little.
  EXPECT_GT(inked(*plain), 0);
  // Bold strokes are thicker and so cover more pixels. Slanting need not change the count, which
  // is why italic is compared with plain pixel by pixel instead.
  EXPECT_GT(inked(*bold), inked(*plain));
  bool differs = false;
  // Both loops stop at the first difference; otherwise a later equal pixel would set the flag back
  // to false.
  for (int32_t y = 0; y < 40 && !differs; ++y) {
    for (int32_t x = 0; x < 160 && !differs; ++x) {
      differs = italic->GetPixel(x, y) != plain->GetPixel(x, y);
    }
  }
  EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace lumov::testing
