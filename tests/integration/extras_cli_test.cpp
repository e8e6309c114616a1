// The player's capture, joystick and hot-reload options, used as a person
// uses them: GIF recordings of headless runs checked frame by frame against
// screenshots of the same game, pad play from an input script, and a class
// source edited while the game runs with --watch.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <tuple>

#include "integration/cli_runner.h"
#include "platform/gif/gif_writer.h"
#include "platform/png/png_codec.h"

// posix_spawn takes the child's environment explicitly; passing this hands on the test's own.
extern char** environ;

namespace lumov::testing {
namespace {

const std::string kHome = LUMOV_BUILD_DIR;

// A failed decode is recorded with EXPECT, since ASSERT cannot be used in a function that returns
// a value. The caller then goes on with whatever picture the result holds, and its own checks may
// fail as well.
TPixelBuffer ReadPngFile(const std::string& path) {
  std::string png = ReadFile(path);
  TPngDecodeResult r = DecodePngPixels(reinterpret_cast<const uint8_t*>(png.data()), png.size());
  EXPECT_TRUE(r.ok) << path << ": " << r.error;
  return r.picture;
}

std::vector<TGifFrame> ReadGif(const std::string& path) {
  std::vector<TGifFrame> frames;
  std::string error;
  EXPECT_TRUE(ReadGifFile(path, frames, error)) << error;
  return frames;
}

// Runs a page of the extras fixtures to its end without a window, on the virtual clock that lets
// two runs be compared byte for byte. The extra arguments go before the page, so a word such as
// FULLSCREEN stands between the options and the page's path.
TCommandResult Play(const std::string& page, const std::vector<std::string>& more) {
  std::vector<std::string> args = {"--home", kHome, "--headless", "--virtual-clock"};
  args.insert(args.end(), more.begin(), more.end());
  args.push_back(Fixture("extras/" + page));
  return RunLumov(args);
}

TEST(ExtrasCli, AGifHoldsEveryFrameShownAndIsTheSameFromRunToRun) {
  std::string dir = MakeScratchDir("gif-frames");
  auto r = Play("mover.cmml", {"--frames", "12", "--record-gif", dir + "/a.gif", "--screenshot",
                               dir + "/last.png", "--log", dir + "/log.txt"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<TGifFrame> frames = ReadGif(dir + "/a.gif");
  // A little below the 12 frames run, so the test does not depend on exactly how the first and
  // last frames are recorded.
  ASSERT_GE(frames.size(), 10u);
  // The last frame is the run's last picture, pixel for pixel.
  TPixelBuffer last = ReadPngFile(dir + "/last.png");
  EXPECT_EQ(frames.back().picture.width, last.width);
  EXPECT_EQ(frames.back().picture.pixels, last.pixels);
  // A frame in the middle is the last picture of a shorter run.
  auto shorter = Play("mover.cmml", {"--frames", "6", "--screenshot", dir + "/six.png"});
  ASSERT_EQ(shorter.exitCode, 0) << shorter.err;
  TPixelBuffer six = ReadPngFile(dir + "/six.png");
  bool found = false;
  // The position in the recording is left open: it is enough that one frame has the same pixels.
  for (const TGifFrame& f : frames) found = found || f.picture.pixels == six.pixels;
  EXPECT_TRUE(found) << "no frame of the recording is the picture of frame 6";
  // Delays follow the frame clock: together they make the run's length, give
  // or take the last frame's.
  int32_t total = 0;
  // Written as i + 1 < size so that the last frame is left out and an empty list would not wrap
  // round, as size() - 1 would.
  for (size_t i = 0; i + 1 < frames.size(); ++i) {
    // Delays are whole hundredths of a second, and a frame with a delay of 0 would have no time on
    // screen.
    EXPECT_GE(frames[i].delayCs, 1);
    total += frames[i].delayCs;
  }
  EXPECT_GT(total, 0);
  EXPECT_NE(ReadFile(dir + "/log.txt").find("GIF saved " + dir + "/a.gif"), std::string::npos);

  auto again = Play("mover.cmml", {"--frames", "12", "--record-gif", dir + "/b.gif"});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  // The files are compared as bytes, so timing, palette and compression have to repeat too, not
  // only the pictures.
  EXPECT_EQ(ReadFile(dir + "/a.gif"), ReadFile(dir + "/b.gif"));
}

TEST(ExtrasCli, GifSecondsEndsTheRecordingEarly) {
  std::string dir = MakeScratchDir("gif-seconds");
  auto whole = Play("mover.cmml", {"--frames", "60", "--record-gif", dir + "/whole.gif"});
  // Both runs last 60 frames, so only the time limit can make the second recording shorter.
  auto part = Play("mover.cmml",
                   {"--frames", "60", "--record-gif", dir + "/part.gif", "--gif-seconds", "0.2"});
  ASSERT_EQ(whole.exitCode, 0) << whole.err;
  ASSERT_EQ(part.exitCode, 0) << part.err;
  std::vector<TGifFrame> w = ReadGif(dir + "/whole.gif"), p = ReadGif(dir + "/part.gif");
  ASSERT_FALSE(p.empty());
  EXPECT_LT(p.size(), w.size());
  int32_t total = 0;
  for (size_t i = 0; i + 1 < p.size(); ++i) total += p[i].delayCs;
  // 0.2 seconds are 20 hundredths. The last frame's delay is not in the sum, as it only says how
  // long that picture stays after the recording has ended.
  EXPECT_LE(total, 20);
}

TEST(ExtrasCli, HelpDescribesCaptureReloadControllersAndScale) {
  auto r = RunLumov({"--help"});
  ASSERT_EQ(r.exitCode, 0);
  for (const char* text :
       {"--record-gif FILE.gif", "--gif-seconds N", "--watch", "--scale N", "F6 saves a PNG",
        "F8 starts and stops a GIF", "SDL_GAMECONTROLLERCONFIG", "FRAME joystick N move X Y",
        "FRAME joystick N down|up BUTTON", "FRAME joystick N plug|unplug"}) {
    EXPECT_NE(r.out.find(text), std::string::npos) << text;
  }
}

TEST(ExtrasCli, BadCaptureOptionsAreRefused) {
  std::string dir = MakeScratchDir("gif-bad");
  // The loop's element type is deduced from the first entry, which is why that one spells out its
  // type; a plain braced list has none to offer.
  for (std::vector<std::string> args : {std::vector<std::string>{"--gif-seconds", "2"},
                                        {"--gif-seconds", "0"},
                                        {"--gif-seconds", "x"},
                                        {"--scale", "0"},
                                        {"--scale", "9"},
                                        {"--record-gif"}}) {
    auto r = RunLumov(args);
    EXPECT_EQ(r.exitCode, 2) << args[0];
  }
  // The options are well formed here and the folder of the file does not exist, so this is a
  // failure to write, with exit code 1 and the file's name, not a usage error with 2.
  auto r = Play("mover.cmml", {"--frames", "2", "--record-gif", dir + "/no/such/a.gif"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("no/such/a.gif"), std::string::npos) << r.err;
}

TEST(ExtrasCli, F6SavesAScreenshotAndF8RecordsAGifAndTheGameStillSeesTheKeys) {
  std::string dir = MakeScratchDir("hotkeys");
  WriteFile(dir + "/input.txt",
            "3 key down F6\n4 key up F6\n"
            "5 key down F8\n6 key up F8\n"
            "9 key down F8\n10 key up F8\n");
  // Hotkey files go to the folder the player was started in.
  auto r = RunCommand("/bin/sh", {"-c", "cd '" + dir + "' && exec '" + std::string(LUMOV_BIN) +
                                            "' --home '" + kHome +
                                            "' --headless --virtual-clock --frames 11 --input "
                                            "input.txt --log log.txt '" +
                                            Fixture("extras/keys.cmml") + "'"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The fixture prints the key states by frame, which shows that a hotkey is passed on to the game
  // as well as acted on.
  EXPECT_NE(r.out.find("3 F6=1 F8=0\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("5 F6=0 F8=1\n"), std::string::npos) << r.out;
  std::string png, gif;
  // The test does not fix the full names of the saved files, so they are found by prefix and
  // extension. The log and input files lack the prefix and are passed over.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("lumov-", 0) != 0) continue;
    if (entry.path().extension() == ".png") png = entry.path().string();
    if (entry.path().extension() == ".gif") gif = entry.path().string();
  }
  ASSERT_FALSE(png.empty());
  ASSERT_FALSE(gif.empty());
  std::string log = ReadFile(dir + "/log.txt");
  EXPECT_NE(log.find("Screenshot saved " + png), std::string::npos) << log;
  EXPECT_NE(log.find("GIF saved " + gif), std::string::npos) << log;
  // The screenshot is the picture of frame 2, the last one shown before the
  // key; the recording holds frames 4 to 8.
  TPixelBuffer shot = ReadPngFile(png);
  // At frame 2 the green shape covers x from 8 to 27, 20 pixels, and the pixels just outside it
  // are black. A screenshot taken one frame off would move these edges.
  EXPECT_EQ(shot.Pixel(7, 20), 0u);
  EXPECT_EQ(shot.Pixel(8, 20), 0x00FF00u);
  EXPECT_EQ(shot.Pixel(27, 20), 0x00FF00u);
  EXPECT_EQ(shot.Pixel(28, 20), 0u);
  std::vector<TGifFrame> frames = ReadGif(gif);
  // Frames 4 to 8 are five pictures; the bounds leave room for one more or two fewer.
  EXPECT_GE(frames.size(), 3u);
  EXPECT_LE(frames.size(), 6u);
}

// The headless display is 1024 x 768. The 160 x 120 game fits 6 times (768
// rows): the full-screen display is the screen at 6x, 170 x 128, and the game
// sits 5 pixels in from the left and 4 from the top, whatever --scale asks.
TEST(ExtrasCli, FullScreenShowsTheGameAtTheScaleThatFitsAndF11LeavesIt) {
  // The first click lands at screen (105, 54), which is game (105 - 5, 54 - 4) = (100, 50). The
  // next two lie in the bands: (2, 2) is left of and above the game, and (169, 127) would be game
  // x 164, past the last column 159.
  std::string dir = MakeScratchDir("fullscreen-fit");
  WriteFile(dir + "/input.txt",
            "3 mouse down left 105 54   # game (100, 50)\n"
            "3 mouse up left 105 54\n"
            "4 mouse down left 2 2      # the band: not the game's\n"
            "4 mouse up left 2 2\n"
            "4 mouse down left 169 127\n"
            "4 mouse up left 169 127\n"
            "6 key down F11\n"
            "6 key up F11\n"
            "8 mouse down left 100 50   # the window again\n"
            "8 mouse up left 100 50\n");
  // A scale below and one above what the window would suggest must give the same full-screen
  // picture.
  for (const char* scale : {"1", "4"}) {
    auto full =
        Play("scaled.cmml", {"--frames", "5", "--scale", scale, "--input", dir + "/input.txt",
                             "--screenshot", dir + "/full.png", "FULLSCREEN"});
    ASSERT_EQ(full.exitCode, 0) << full.err;
    // One line only: the two clicks in the bands must not reach the game. The run stops at frame
    // 5, before the script's F11 at frame 6.
    EXPECT_EQ(full.out, "down 100,50\n") << scale;
    TPixelBuffer shot = ReadPngFile(dir + "/full.png");
    ASSERT_EQ(shot.width, 170) << scale;
    ASSERT_EQ(shot.height, 128) << scale;
    EXPECT_EQ(shot.Pixel(5, 4), 0xFF0000u);      // red: the game's (0, 0)
    // Game (79, 119) with the offset added: 79 + 5 = 84 and 119 + 4 = 123.
    EXPECT_EQ(shot.Pixel(84, 123), 0xFF0000u);   // its left half ends at 79
    EXPECT_EQ(shot.Pixel(85, 4), 0x0000FFu);     // blue from game x 80
    EXPECT_EQ(shot.Pixel(164, 123), 0x0000FFu);  // the game's last pixel
    EXPECT_EQ(shot.Pixel(45, 64), 0xFFFFFFu);    // the white game pixel (40, 60)
    // The bands take the background colour on every side.
    for (auto [x, y] : {std::pair{4, 4}, {165, 4}, {5, 3}, {164, 124}, {0, 0}, {169, 127}}) {
      // The first four points each lie one pixel outside an edge of the game, left, right, top and
      // bottom, which would show an offset that is wrong by one. The last two are the outermost
      // corners.
      EXPECT_EQ(shot.Pixel(x, y), 0x204060u) << x << "," << y;
    }
  }

  // With 10 frames the run goes past F11. The click at frame 8 is sent to (100, 50) with no band
  // to subtract and gives the same game position, hence the second equal line.
  auto back = Play("scaled.cmml", {"--frames", "10", "--scale", "2", "--input", dir + "/input.txt",
                                   "--screenshot", dir + "/window.png", "FULLSCREEN"});
  ASSERT_EQ(back.exitCode, 0) << back.err;
  EXPECT_EQ(back.out, "down 100,50\ndown 100,50\n");
  TPixelBuffer shot = ReadPngFile(dir + "/window.png");
  // The picture has the game's own size although the scale is 2: a window's screenshot is taken in
  // game pixels.
  EXPECT_EQ(shot.width, 160);
  EXPECT_EQ(shot.height, 120);
  EXPECT_EQ(shot.Pixel(0, 0), 0xFF0000u);
  EXPECT_EQ(shot.Pixel(40, 60), 0xFFFFFFu);
}

TEST(ExtrasCli, ScriptedPadPlayReachesTheJoystick) {
  std::string dir = MakeScratchDir("pad");
  WriteFile(dir + "/input.txt",
            "2 joystick 0 plug\n"
            "3 joystick 0 move -32768 0   # full left\n"
            "4 joystick 0 down a\n"
            "5 joystick 0 move 0 32767    # full down\n"
            "5 joystick 0 up a\n"
            "5 joystick 0 down B\n");
  auto r = Play("pad.cmml", {"--frames", "6", "--input", dir + "/input.txt"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // An axis runs from -32768 to 32767 in the script and from 0 to 65535 in the game, so a move to
  // 0 reads 32768, while a pad just plugged in reads 32767. A direction or button shows 1 in the
  // frame it is pressed, 2 while it is held and 0 otherwise: left is L1 in frame 3, L2 in frame 4
  // and L0 in frame 5.
  EXPECT_EQ(r.out,
            "1 x=0 y=0 L0 R0 U0 D0 A0 B0\n"  // no joystick yet: nothing read
            "2 x=32767 y=32767 L0 R0 U0 D0 A0 B0\n"
            "3 x=0 y=32768 L1 R0 U0 D0 A0 B0\n"
            "4 x=0 y=32768 L2 R0 U0 D0 A1 B0\n"
            "5 x=32768 y=65535 L0 R0 U0 D1 A0 B1\n"
            "6 x=32768 y=65535 L0 R0 U0 D2 A0 B2\n");

  // The number 2 is refused as the script is read, with the script's line in the message.
  WriteFile(dir + "/bad.txt", "3 joystick 2 plug\n");
  auto bad = Play("pad.cmml", {"--frames", "1", "--input", dir + "/bad.txt"});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("line 1"), std::string::npos) << bad.err;
}

// A child lumov whose standard output and error go to files, ended by its id.
class TRunningPlayer {
 public:
  explicit TRunningPlayer(const std::vector<std::string>& args, const std::string& dir)
      : out_(dir + "/out.txt"), err_(dir + "/err.txt") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The files are opened in the child as descriptors 1 and 2, so the parent has nothing to
    // close. Truncation matters because WaitFor reads a file from its start and would find text
    // left from an earlier run.
    posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> all = {LUMOV_BIN};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of the vector above, so that vector must not change or go
    // away until posix_spawn has returned.
    for (std::string& a : all) argv.push_back(a.data());
    // A null pointer marks the end of the argument list.
    argv.push_back(nullptr);
    posix_spawn(&pid_, LUMOV_BIN, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~TRunningPlayer() {
    // The check matters: kill with -1 would signal every process the user may signal.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      // Collects the child so that no zombie stays behind. This also runs when a failed ASSERT
      // leaves the test early, which is what ends a player started without a frame limit.
      waitpid(pid_, nullptr, 0);
    }
  }
  // Waits until the output holds text (true) or a minute has passed.
  bool WaitFor(const std::string& file, const std::string& text) {
    // 600 rounds of 100 milliseconds make the minute.
    for (int i = 0; i < 600; ++i) {
      // The file is opened anew and read from the start each time, so text written before the call
      // counts too. To prove that something new happened, the caller must ask for text that cannot
      // be there yet.
      std::ifstream in(file);
      std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (all.find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  // The path of the output file, not its contents.
  const std::string& Out() const { return out_; }
  const std::string& Err() const { return err_; }

 private:
  pid_t pid_ = -1;
  std::string out_, err_;
};

TEST(ExtrasCli, WatchReloadsAnEditedClassAndKeepsTheOldCodeOnAnError) {
  std::string dir = MakeScratchDir("watch");
  // Makes a class that counts its own actions and prints one line for each: hello 1, hello 2 and
  // so on. The word tells which version of the source is running, and the count starts again when
  // the object is generated anew.
  auto greeter = [](const std::string& word) {
    return "extends Char;\n"
           "function onGenerate() { n = 0; }\n"
           "function action() {\n"
           "  n += 1;\n"
           "  print(\"" +
           word +
           " \" + n);\n"
           "}\n";
  };
  WriteFile(dir + "/Greeter.lumov", greeter("hello"));
  WriteFile(dir + "/page.cmml",
            "<resourcelist name=\"page\">\n"
            " <resourcelist name=\"classes\">\n"
            "  <class name=\"Greeter\" src=\"Greeter.lumov\" category=\"\"/>\n"
            " </resourcelist>\n"
            " <resourcelist name=\"gen\">\n"
            "<generator className=\"Greeter\" name=\"$greeter\"/>\n"
            " </resourcelist>\n"
            "</resourcelist>\n");
  TRunningPlayer player({"--home", kHome, "--headless", "--watch", dir + "/page.cmml"}, dir);
  // The first version must be loaded and running before the file is edited, or the edit would
  // simply be the version first loaded.
  ASSERT_TRUE(player.WaitFor(player.Out(), "hello 3"));

  // A syntax error and a compile error: each shown with its place, and the
  // old code goes on.
  struct TBadEdit {
    std::string source, place;
  };
  for (const TBadEdit& bad :
       {TBadEdit{"extends Char;\nfunction action( {\n", "/Greeter.lumov:2:"},
        TBadEdit{"extends Char;\nfunction action() {\n  super.nothing();\n}\n",
                 "/Greeter.lumov:3:"}}) {
    WriteFile(dir + "/Greeter.lumov", bad.source);
    ASSERT_TRUE(player.WaitFor(player.Err(), dir + bad.place)) << ReadFile(player.Err());
    std::string before = ReadFile(player.Out());
    // Line k of the output reads hello k, so the number of lines is the last count printed. With 7
    // complete lines the test waits for hello 9; hello 8 might already be there, still without its
    // line end, and would prove nothing.
    size_t count = std::count(before.begin(), before.end(), '\n');
    std::string next = "hello " + std::to_string(count + 2);
    EXPECT_TRUE(player.WaitFor(player.Out(), next)) << "the old code stopped";
  }

  // A good edit: the page starts again with the new class.
  WriteFile(dir + "/Greeter.lumov", greeter("bonjour"));
  // The second line and not the first, so the new class has to keep running after the reload.
  EXPECT_TRUE(player.WaitFor(player.Out(), "bonjour 2"));
}

}  // namespace
}  // namespace lumov::testing
