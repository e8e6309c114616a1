// Whole scenes played headless: a page of 20 000 characters completes a game
// frame in every frame period, and a game frame that overruns its period is
// not shown until it is complete (the last complete picture stays).
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <sstream>
#include <vector>

#include "integration/cli_runner.h"
#include "render/image_codec.h"

namespace lumov::testing {
namespace {

std::string PageHome(const std::string& name) {
  std::string home = MakeScratchDir(name);
  std::filesystem::create_directory_symlink(std::string(LUMOV_BUILD_DIR) + "/Kernel",
                                            home + "/Kernel");
  return home;
}

std::string PageFile(const std::vector<std::string>& classes, const std::string& generators) {
  std::string page = "<resourcelist name=\"scene\">\n <resourcelist name=\"classes\">\n";
  for (const std::string& c : classes) {
    page += "  <class name=\"" + c + "\" src=\"" + c + ".lumov\" category=\"\"/>\n";
  }
  page += " </resourcelist>\n <resourcelist name=\"gen\">\n" + generators +
          " </resourcelist>\n</resourcelist>\n";
  return page;
}

// The numbers printed on lines that start with lead, in order.
std::vector<long> Numbers(const std::string& out, const std::string& lead) {
  std::vector<long> numbers;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(lead, 0) == 0) numbers.push_back(std::stol(line.substr(lead.size())));
  }
  return numbers;
}

TEST(FrameBudget, TwentyThousandCharactersCompleteAGameFrameEveryPeriod) {
  std::string home = PageHome("twenty-thousand");
  // Every dot counts its frames in $ticks; the spawner makes 500 dots a
  // frame until there are 20 000, and reports the frame and the count.
  WriteFile(home + "/game/Dot.lumov", "extends Char;\nfunction action() {\n  $ticks += 1;\n}\n");
  WriteFile(home + "/game/Spawner.lumov",
            "extends Char;\n"
            "function action() {\n"
            "  var k, d;\n"
            "  if (!made) { made = 0; $ticks = 0; }\n"
            "  print(\"frame \" + $frameManager.frameCount());\n"
            "  print(\"ticks \" + $ticks);\n"
            "  k = 0;\n"
            "  while (k < 500 && made < 20000) {\n"
            "    d = new Dot();\n"
            "    d.appear();\n"
            "    made += 1;\n"
            "    k += 1;\n"
            "  }\n"
            "}\n");
  WriteFile(home + "/game/scene.cmml",
            PageFile({"Dot", "Spawner"},
                     "<generator className=\"Spawner\" name=\"$spawner\" inst_x=\"0\" "
                     "inst_y=\"0\"/>\n"));
  const int frames = 60;
  auto r = RunLumov({"--home", home, "--headless", "--virtual-clock", "--frames",
                     std::to_string(frames), "--log", "-", home + "/game/scene.cmml"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.find("[message box]"), std::string::npos) << r.out;
  std::vector<long> f = Numbers(r.out, "frame ");
  std::vector<long> t = Numbers(r.out, "ticks ");
  ASSERT_EQ(f.size(), t.size());
  // One game frame per period: as many frames played as periods run, less
  // the few before the page started.
  ASSERT_GE(f.size(), static_cast<size_t>(frames - 3)) << r.out.substr(r.out.size() - 400);
  for (size_t i = 1; i < f.size(); ++i) EXPECT_EQ(f[i], f[i - 1] + 1);
  // Once all dots are there, each of them acts once in every frame.
  ASSERT_GE(t.size(), 25u);
  EXPECT_EQ(t.back() - t[t.size() - 2], 20000);
  EXPECT_EQ(t[t.size() - 2] - t[t.size() - 3], 20000);
}

TEST(FrameBudget, CharactersActInTheOrderTheyAppearedAndNewOnesInTheSameFrame) {
  std::string home = PageHome("order");
  // Each talker says its number and the frame; the second one makes a
  // newcomer (4) in frame 1 and ends the third one's process in frame 2;
  // the newcomer ends its own in frame 3. A process object of another kind sits
  // between the first two and is asked by its own isHalted().
  WriteFile(home + "/game/Talker.lumov",
            "extends Char;\n"
            "function action() {\n"
            "  var n;\n"
            "  print(\"t\" + who + \" \" + $frameManager.frameCount());\n"
            "  if (who == 1 && !placed) {\n"
            "    placed = 1;\n"
            "    $procs.insert(1, new Asked(this, \"idle\"));\n"
            "  }\n"
            "  if (who == 2 && $frameManager.frameCount() == 1) {\n"
            "    n = new Talker();\n"
            "    n.who = 4;\n"
            "    n.appear();\n"
            "  }\n"
            "  if (who == 2 && $frameManager.frameCount() == 2) $c._proc.kill();\n"
            "  if (who == 4 && $frameManager.frameCount() == 3) _proc.kill();\n"
            "}\n"
            "function idle() {\n  while (1) suspend();\n}\n");
  WriteFile(home + "/game/Asked.lumov",
            "extends classes.lang.Process;\n"
            "function isHalted() {\n"
            "  print(\"asked \" + $frameManager.frameCount());\n"
            "  return native_halted(_p);\n"
            "}\n");
  WriteFile(home + "/game/scene.cmml",
            PageFile({"Talker", "Asked"},
                     "<generator className=\"Talker\" name=\"$a\" inst_who=\"1\"/>\n"
                     "<generator className=\"Talker\" name=\"$b\" inst_who=\"2\"/>\n"
                     "<generator className=\"Talker\" name=\"$c\" inst_who=\"3\"/>\n"));
  auto r = RunLumov({"--home", home, "--headless", "--virtual-clock", "--frames", "6", "--log", "-",
                     home + "/game/scene.cmml"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.find("[message box]"), std::string::npos) << r.out;
  std::string said;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.size() > 3 && line[0] == 't' && line[2] == ' ') {
      said += line + ";";
    } else if (line.rfind("asked ", 0) == 0) {
      said += line + ";";
    }
  }
  EXPECT_EQ(said.substr(0, said.find("t1 5;")),
            "t1 1;asked 1;t2 1;t3 1;t4 1;"
            "t1 2;asked 2;t2 2;t4 2;"
            "t1 3;asked 3;t2 3;t4 3;"
            "t1 4;asked 4;t2 4;")
      << r.out;
}

std::unique_ptr<TSurface> ReadPng(const std::string& path) {
  std::string png = ReadFile(path);
  TImageDecodeResult r = DecodePng(reinterpret_cast<const uint8_t*>(png.data()), png.size());
  EXPECT_TRUE(r.surface) << path << ": " << r.error;
  return std::move(r.surface);
}

// Two painters fill the left and right half of the screen in a red that
// grows with the frame number. In frame 3 a process object of its own kind
// between them spends far more than the frame manager's slice on answering
// isHalted(), so that frame ends only in the next period.
std::string OverrunPage(const std::string& name) {
  std::string home = PageHome(name);
  WriteFile(home + "/game/Painter.lumov",
            "extends Char;\n"
            "function action() {\n"
            "  if (x == 0 && !inserted) {\n"
            "    inserted = 1;\n"
            "    $procs.insert($procs.lightIndexOf(_proc) + 1, new Burner(this, \"idle\"));\n"
            "  }\n"
            "}\n"
            "function idle() {\n  while (1) suspend();\n}\n"
            "function draw() {\n"
            "  print(\"draw \" + x + \" \" + $frameManager.frameCount());\n"
            "  fillRect(x, 0, x + 400, 600, $frameManager.frameCount() * 40);\n"
            "}\n");
  WriteFile(home + "/game/Burner.lumov",
            "extends classes.lang.Process;\n"
            "function isHalted() {\n"
            "  var i;\n"
            "  if ($frameManager.frameCount() == 3 && !burnt) {\n"
            "    burnt = 1;\n"
            "    i = 0;\n"
            "    while (i < 40000) i += 1;\n"
            "    print(\"burnt\");\n"
            "  }\n"
            "  return native_halted(_p);\n"
            "}\n");
  WriteFile(home + "/game/scene.cmml",
            PageFile({"Painter", "Burner"},
                     "<generator className=\"Painter\" name=\"$left\" inst_x=\"0\" inst_y=\"0\"/>\n"
                     "<generator className=\"Painter\" name=\"$right\" inst_x=\"400\" "
                     "inst_y=\"0\"/>\n"));
  return home;
}

TEST(FrameBudget, AnOverrunningFrameShowsTheLastCompletePictureUntilItEnds) {
  std::string home = OverrunPage("overrun");
  // The pixel of frame n's red: the colour 40 n is 0x0000RR.
  auto red = [](uint32_t frame) { return (frame * 40) << 16; };
  struct Case {
    int frames;
    uint32_t left, right;
    const char* what;
  };
  // Frame 3 takes three runs: while it is open the picture of frame 2
  // stays; the run that completes it shows the whole of it.
  const Case cases[] = {
      {2, red(2), red(2), "frame 2 fits"},
      {3, red(2), red(2), "frame 3 is open: frame 2 stays"},
      {4, red(2), red(2), "frame 3 is still open"},
      {5, red(3), red(3), "frame 3 complete"},
      {6, red(4), red(4), "frame 4 fits again"},
  };
  for (const Case& c : cases) {
    std::string shot = home + "/shot" + std::to_string(c.frames) + ".png";
    auto r = RunLumov({"--home", home, "--headless", "--virtual-clock", "--frames",
                       std::to_string(c.frames), "--log", "-", "--screenshot", shot,
                       home + "/game/scene.cmml"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.find("[message box]"), std::string::npos) << r.out;
    auto picture = ReadPng(shot);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->GetPixel(200, 300), c.left) << c.what << "\n" << r.out;
    EXPECT_EQ(picture->GetPixel(600, 300), c.right) << c.what << "\n" << r.out;
  }
}

}  // namespace
}  // namespace lumov::testing
