// The page editor used the way a person uses it, headless: `lumov --design`
// on a copy of the showcase's title page, the mouse and keys at many frames
// (--input), the editor's windows clicked by their items, Ctrl+S; then the
// saved file is compared byte for byte and played, and its screenshot shows
// the characters where they were put.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "integration/cli_runner.h"
#include "render/image_codec.h"

namespace lumov::testing {
namespace {

namespace fs = std::filesystem;

// Drives the page editor with a script of frame-stamped events and judges it by the files, log and
// picture it leaves. A test makes a scratch folder, joins lines from helpers such as SaveAt,
// Click, Key and Menu into one input text, and hands it to Lumov, which runs the program once and
// gathers the results. An expected page is usually the text read before the run with a few pieces
// swapped by Replaced, so a stray change elsewhere fails too; that text must be read before the
// run. Frame numbers are the only timing: the scripts keep them rising and leave frames for the
// save before the run ends.
const std::string kShowcase = std::string(LUMOV_FIXTURES) + "/../../../examples/showcase";
// Three levels up from the fixtures folder; the docs, the examples and the fixtures themselves are
// reached from here by their paths in the project.
const std::string kProjectRoot = std::string(LUMOV_FIXTURES) + "/../../..";

// A home and a copy of a game folder of their own: runs go side by side.
std::string CopyGame(const std::string& name, const std::string& from) {
  // The copies below name no overwrite option, so fs::copy throws if a file is already there. The
  // folder has to be fresh, also when a loop asks for the same name again.
  std::string dir = MakeScratchDir("editor-" + name);
  fs::copy(std::string(LUMOV_BUILD_DIR) + "/Kernel", dir + "/Kernel", fs::copy_options::recursive);
  fs::copy(from, dir + "/game", fs::copy_options::recursive);
  return dir;
}

// What one run leaves, read into memory at once. A second run in the same folder uses the same
// file names, yet the first TRun keeps its own results. The unique_ptr makes it movable but not
// copyable.
struct TRun {
  TCommandResult result;
  std::string log;
  // Null when the PNG did not decode to a surface, so the tests put ASSERT_TRUE on it before they
  // look at pixels.
  std::unique_ptr<TSurface> shot;
};

// Runs the program once for the given number of frames and waits for its results. With "--design"
// in args the page is edited; with empty args the same page is played, which is how a test sees a
// saved edit in the game.
TRun Lumov(const std::string& dir, std::vector<std::string> args, const std::string& input,
           int frames, const std::string& page) {
  // Written for play runs too, where the input is empty, because --input is passed in either case.
  WriteFile(dir + "/input.txt", input);
  std::vector<std::string> all = {"--home",       dir,
                                  "--headless",   "--virtual-clock",
                                  "--frames",     std::to_string(frames),
                                  "--input",      dir + "/input.txt",
                                  "--log",        dir + "/log.txt",
                                  "--screenshot", dir + "/shot.png"};
  // The caller's options go in front and the page goes last, so the page stays the final argument
  // whatever args holds.
  all.insert(all.begin(), args.begin(), args.end());
  all.push_back(page);
  TRun run;
  // The log and the screenshot are read only after this call, as the program writes both during
  // the run.
  run.result = RunLumov(all);
  run.log = ReadFile(dir + "/log.txt");
  std::string png = ReadFile(dir + "/shot.png");
  run.shot = DecodePng(reinterpret_cast<const uint8_t*>(png.data()), png.size()).surface;
  return run;
}

// Ctrl+S at a frame.
std::string SaveAt(int frame) {
  // CTRL goes down a frame before S and comes up a frame after it, so S is pressed and released
  // while CTRL is held. The save takes four frames: SaveAt(20) uses 20 to 23, and the run must
  // last longer than that.
  return std::to_string(frame) + " key down CTRL\n" + std::to_string(frame + 1) + " key down S\n" +
         std::to_string(frame + 2) + " key up S\n" + std::to_string(frame + 3) + " key up CTRL\n";
}

// A click of the left button at a frame.
std::string Click(int frame, int x, int y) {
  // The move comes a frame before the press, so the pointer already stands on its target when the
  // button goes down. Click(10, 400, 300) fills frames 10, 11 and 12; the next event can start at
  // 13.
  std::string at = std::to_string(x) + " " + std::to_string(y);
  return std::to_string(frame) + " mouse move " + at + "\n" + std::to_string(frame + 1) +
         " mouse down left " + at + "\n" + std::to_string(frame + 2) + " mouse up left " + at +
         "\n";
}

// A press and its release one frame later. For a combination the caller writes the modifier's
// lines around it: CTRL down at 20, Key(21, "A") for 21 and 22, CTRL up at 23.
std::string Key(int frame, const std::string& key) {
  return std::to_string(frame) + " key down " + key + "\n" + std::to_string(frame + 1) +
         " key up " + key + "\n";
}

// A menu item of the bar clicked: its menu first, then the item.
std::string Menu(int frame, const std::string& menu, const std::string& item) {
  // The same three steps as ClickItem, with the "menu:" prefix added to the name.
  auto click = [](int f, const std::string& name) {
    return std::to_string(f) + " mouse move @menu:" + name + "\n" + std::to_string(f + 1) +
           " mouse down left @menu:" + name + "\n" + std::to_string(f + 2) +
           " mouse up left @menu:" + name + "\n";
  };
  // The item is clicked eight frames after its menu, which gives the menu time to open before the
  // pointer looks for the item. Menu(10, ...) fills 10 to 12 and 18 to 20, so what follows starts
  // at 21 or later.
  return click(frame, menu) + click(frame + 8, item);
}

// Clicks a thing by its name after the "@" instead of by a position, so a window can be laid out
// differently without new numbers here. The item has to be on the screen by the given frame;
// callers leave a gap after the step that opens its window.
std::string ClickItem(int frame, const std::string& item) {
  return std::to_string(frame) + " mouse move @" + item + "\n" + std::to_string(frame + 1) +
         " mouse down left @" + item + "\n" + std::to_string(frame + 2) + " mouse up left @" +
         item + "\n";
}

// Swaps the first occurrence only, which suffices for generator lines because their names differ.
// A missing text is reported as a failure but does not stop the test; the text then comes back
// unchanged.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The title's stars are yellow: much red and green, little blue.
int YellowPixels(const TSurface& s, int left, int top, int right, int bottom) {
  int n = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, s.Height()); ++y) {
    for (int x = std::max(left, 0); x < std::min(right, s.Width()); ++x) {
      uint32_t p = s.GetPixel(x, y);
      // Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. The limits leave room for
      // shades: 0xFFD040 counts, while white fails on its blue.
      if ((p >> 16 & 0xFF) > 180 && (p >> 8 & 0xFF) > 150 && (p & 0xFF) < 110) ++n;
    }
  }
  return n;
}

// This has to match the showcase's title page byte for byte, attribute order included, or Replaced
// finds nothing. There is no line break at the end, so a case that removes the whole line adds
// "\n" itself.
const std::string kStar1 =
    "<generator className=\"TitleStar\" name=\"$star1\" inst_x=\"160\" inst_y=\"300\" "
    "inst_phase=\"0\"/>";
const std::string kStar3 =
    "<generator className=\"TitleStar\" name=\"$star3\" inst_x=\"400\" inst_y=\"300\" "
    "inst_phase=\"120\"/>";

// One drag checked three ways: the saved text, the picture of the editor and the picture of the
// game playing the saved page.
TEST(PageEditor, ADraggedStarMovesOnTheGridOnlyItsLineChangesAndThePlayedPageShowsItThere) {
  std::string dir = CopyGame("drag", kShowcase);
  const std::string page = dir + "/game/title.cmml";
  const std::string before = ReadFile(page);
  // The pointer takes the star at (160, 300) and lets it go 48 pixels right
  // and 32 down (on the 8-pixel grid: (160, 296) to (208, 328)).
  std::string input =
      "10 mouse move 160 300\n11 mouse down left 160 300\n"
      "12 mouse move 170 305\n13 mouse move 190 320\n14 mouse move 211 333\n"
      "15 mouse up left 211 333\n" +
      SaveAt(20);
  TRun design = Lumov(dir, {"--design"}, input, 30, page);
  ASSERT_EQ(design.result.exitCode, 0) << design.result.err;
  // It is the movement that lies on the grid, not the star: 160 + 48 = 208 and 300 + 32 = 332, and
  // 332 is no multiple of 8. The two coordinates are written anew behind inst_phase, so the order
  // of the attributes changes as well as the numbers.
  EXPECT_EQ(ReadFile(page),
            Replaced(before, kStar1,
                     "<generator className=\"TitleStar\" name=\"$star1\" inst_phase=\"0\" "
                     "inst_x=\"208\" inst_y=\"332\"/>"));
  // While the page is edited the star stands at its new place.
  ASSERT_TRUE(design.shot);
  // A box of 10 pixels to each side of (208, 332) must hold the star, and the same box around
  // (160, 300) must be empty. The second check would catch a star drawn at both places.
  EXPECT_GT(YellowPixels(*design.shot, 198, 322, 218, 342), 20);
  EXPECT_EQ(YellowPixels(*design.shot, 150, 290, 170, 310), 0);

  // A second run without --design on the same folder, so it plays the file that the first run
  // saved.
  TRun play = Lumov(dir, {}, "", 3, page);
  ASSERT_EQ(play.result.exitCode, 0) << play.result.err;
  ASSERT_TRUE(play.shot);
  // The boxes are wider than those for the editor's picture, since the stars stand still only
  // while the page is edited.
  EXPECT_GT(YellowPixels(*play.shot, 196, 316, 220, 348), 20);
  EXPECT_EQ(YellowPixels(*play.shot, 146, 284, 174, 316), 0);
}

// Runs a table of edits, each on a fresh copy of the game and each starting with star 3 selected
// by a click. The whole saved file is compared, so an undo has to bring back the exact bytes.
TEST(PageEditor, KeysAndTheMouseEditTheStarsAndEveryEditUndoes) {
  const std::string moved3 =
      "<generator className=\"TitleStar\" name=\"$star3\" inst_phase=\"120\" inst_x=\"408\" "
      "inst_y=\"301\"/>";
  // One row of the table. The replacements are applied in order, each to the result of the one
  // before; an empty list means that the file must come out as it went in.
  struct TCase {
    const char* what;
    std::string input;                                        // after the star at 400 is clicked
    std::vector<std::pair<std::string, std::string>> change;  // lines replaced in the file
  };
  const std::string star4 =
      "<generator className=\"TitleStar\" name=\"$star4\" inst_x=\"520\" inst_y=\"300\" "
      "inst_phase=\"180\"/>\n";
  // Star 2 at x 280 and star 1 at x 160 lie inside the band from (100, 260) to (300, 330). Star 3
  // at x 400 lies outside and stays in the file, although the opening click had selected it: the
  // band replaces the selection, while the Ctrl-click adds to it.
  const std::string star2 =
      "<generator className=\"TitleStar\" name=\"$star2\" inst_x=\"280\" inst_y=\"300\" "
      "inst_phase=\"60\"/>\n";
  // Pasted characters are expected directly behind this line, where the list of stars ends.
  const std::string star5 =
      "<generator className=\"TitleStar\" name=\"$star5\" inst_x=\"640\" inst_y=\"300\" "
      "inst_phase=\"240\"/>\n";
  // The inputs here have to fit between frame 13 and frame 44, as the opening click takes 10 to 12
  // and the save begins at 45. In the first row RIGHT takes x from 400 to 408 and Shift with DOWN
  // takes y from 300 to 301. A paste lands 16 pixels right and down, at (416, 316). The copy is
  // named $star3_1 because $star3 is still on the page; after a cut that name is free and is used
  // again.
  const TCase cases[] = {
      {"an arrow nudges 8 pixels, with Shift 1",
       Key(20, "RIGHT") + "24 key down SHIFT\n" + Key(25, "DOWN") + "27 key up SHIFT\n",
       {{kStar3, moved3}}},
      {"Delete takes it off the page", Key(20, "DELETE"), {{kStar3 + "\n", ""}}},
      {"Ctrl+Z undoes the delete",
       Key(20, "DELETE") + "24 key down CTRL\n" + Key(25, "Z") + "27 key up CTRL\n",
       {}},
      {"Ctrl+Y does it again",
       Key(20, "DELETE") + "24 key down CTRL\n" + Key(25, "Z") + Key(28, "Y") + "31 key up CTRL\n",
       {{kStar3 + "\n", ""}}},
      {"two undos take back the delete and the last nudge, in turn",
       Key(20, "RIGHT") + "23 key down SHIFT\n" + Key(24, "DOWN") + "26 key up SHIFT\n" +
           Key(28, "DELETE") + "31 key down CTRL\n" + Key(32, "Z") + Key(35, "Z") +
           "38 key up CTRL\n",
       {{kStar3,
         "<generator className=\"TitleStar\" name=\"$star3\" inst_phase=\"120\" "
         "inst_x=\"408\" inst_y=\"300\"/>"}}},
      {"Ctrl+C and Ctrl+V put a copy below and to the right, with a name of its own",
       "20 key down CTRL\n" + Key(21, "C") + Key(24, "V") + "27 key up CTRL\n",
       {{star5, star5 + "<generator className=\"TitleStar\" name=\"$star3_1\" "
                        "inst_phase=\"120\" inst_x=\"416\" inst_y=\"316\"/>\n"}}},
      {"Ctrl+X and Ctrl+V move it to the end of the list, keeping its free name",
       "20 key down CTRL\n" + Key(21, "X") + Key(24, "V") + "27 key up CTRL\n",
       {{kStar3 + "\n", ""},
        {star5, star5 + "<generator className=\"TitleStar\" name=\"$star3\" "
                        "inst_phase=\"120\" inst_x=\"416\" inst_y=\"316\"/>\n"}}},
      {"a band drawn with Shift takes in stars 1 and 2, Ctrl-click adds 4, Delete",
       "20 key down SHIFT\n21 mouse move 100 260\n22 mouse down left 100 260\n"
       "23 mouse move 200 290\n24 mouse move 300 330\n25 mouse up left 300 330\n"
       "26 key up SHIFT\n27 key down CTRL\n" +
           Click(28, 520, 300) + "31 key up CTRL\n" + Key(33, "DELETE"),
       {{kStar1 + "\n", ""}, {star2, ""}, {star4, ""}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A copy for each row, so one row's saved edit cannot become the starting page of the next.
    std::string dir = CopyGame("keys", kShowcase);
    const std::string page = dir + "/game/title.cmml";
    std::string expected = ReadFile(page);
    for (const auto& [from, to] : c.change) {
      expected = Replaced(expected, from, to);
    }
    // All rows share the click at 10, the save at 45 and a length of 55 frames; a longer row needs
    // the last two raised together.
    TRun run = Lumov(dir, {"--design"}, Click(10, 400, 300) + c.input + SaveAt(45), 55, page);
    ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
    EXPECT_EQ(ReadFile(page), expected);
  }
}

// The inspector calls the field phase and the file calls it inst_phase. The new value is written
// in place, so unlike a move this edit leaves the order of the attributes alone.
TEST(PageEditor, TheInspectorChangesAFieldAndTheFileKeepsItAsTheGeneratorsValue) {
  std::string dir = CopyGame("inspector", kShowcase);
  const std::string page = dir + "/game/title.cmml";
  const std::string before = ReadFile(page);
  // The star at 400 is selected; the inspector's box of its field phase is
  // clicked, its text selected with Ctrl+A and replaced by 90, Enter.
  std::string input = Click(10, 400, 300) + "16 mouse move @inspector:phase\n" +
                      "17 mouse down left @inspector:phase\n18 mouse up left @inspector:phase\n" +
                      "20 key down CTRL\n" + Key(21, "A") + "23 key up CTRL\n" + "25 type 90\n" +
                      Key(27, "ENTER") + SaveAt(35);
  TRun run = Lumov(dir, {"--design"}, input, 45, page);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  EXPECT_EQ(ReadFile(page),
            Replaced(before, kStar3,
                     "<generator className=\"TitleStar\" name=\"$star3\" inst_x=\"400\" "
                     "inst_y=\"300\" inst_phase=\"90\"/>"));
}

// The picked number depends on how many patterns were loaded earlier, so the test checks the text
// around it and a lower limit rather than one fixed line.
TEST(PageEditor, ThePatternPickerListsThePagesPicturesAndSetsTheNumber) {
  std::string dir = CopyGame("pattern", kShowcase);
  const std::string page = dir + "/game/title.cmml";
  // The star at 400: its field p from the picker, the sheet's pattern 3.
  std::string input = Click(10, 400, 300) + ClickItem(16, "inspector:pattern:p") +
                      ClickItem(24, "pattern:$pat_sheet+3") + SaveAt(32);
  TRun run = Lumov(dir, {"--design"}, input, 42, page);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  const std::string text = ReadFile(page);
  // The line up to the opening quote of the new attribute. inst_p was not there before, so it is
  // appended behind inst_phase.
  const std::string start =
      "<generator className=\"TitleStar\" name=\"$star3\" inst_x=\"400\" inst_y=\"300\" "
      "inst_phase=\"120\" inst_p=\"";
  size_t at = text.find(start);
  ASSERT_NE(at, std::string::npos) << text;
  // The number is the sheet's first pattern plus 3; the kernel's own
  // patterns come before the page's.
  int number = std::atoi(text.c_str() + at + start.size());
  // The first pattern of a sheet has at least number 0, so its pattern 3 can be no lower than 3.
  EXPECT_GE(number, 3);
  // The four characters after the digits must be the quote, the slash, the bracket and the line
  // break. This shows that the value is a plain number and that nothing else follows it on the
  // line.
  EXPECT_EQ(text.substr(at + start.size() + std::to_string(number).size(), 4), "\"/>\n");
}

// The new character stands where the right click was made, not where the palette was clicked, and
// is put on the 8-pixel grid.
TEST(PageEditor, ARightClickOpensThePopUpMenuAndItsPaletteMakesANewCharacter) {
  std::string dir = CopyGame("palette", kShowcase);
  const std::string page = dir + "/game/title.cmml";
  const std::string before = ReadFile(page);
  // A right click at (404, 250) that does not wander, then New... and the
  // class TitleStar of the palette.
  std::string input =
      "10 mouse move 404 250\n11 mouse down right 404 250\n12 mouse up right 406 253\n"
      "20 mouse move @PM:N5\n21 mouse down left @PM:N5\n22 mouse up left @PM:N5\n"
      "32 mouse move @palette:TitleStar\n33 mouse down left @palette:TitleStar\n"
      "34 mouse up left @palette:TitleStar\n" +
      SaveAt(45);
  TRun run = Lumov(dir, {"--design"}, input, 55, page);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  const std::string star5 =
      "<generator className=\"TitleStar\" name=\"$star5\" inst_x=\"640\" inst_y=\"300\" "
      "inst_phase=\"240\"/>\n";
  // Rounding goes down to the grid: 404 becomes 400 and 250 becomes 248. The new line follows the
  // last star, and its name is the class name with a small first letter behind the dollar sign.
  EXPECT_EQ(ReadFile(page), Replaced(before, star5,
                                     star5 + "<generator className=\"TitleStar\" "
                                             "name=\"$titleStar\" inst_x=\"400\" "
                                             "inst_y=\"248\"/>\n"));
  ASSERT_TRUE(run.shot);
  EXPECT_GT(YellowPixels(*run.shot, 390, 238, 410, 258), 20);
}

// The script holds no Ctrl+S, so the nudge can reach the file only through F9.
TEST(PageEditor, F9SavesAndPlaysThePageFromItsStartAndF2GoesBackToEditingIt) {
  std::string dir = CopyGame("run", kShowcase);
  const std::string page = dir + "/game/title.cmml";
  std::string input = Click(10, 400, 300) + Key(14, "RIGHT") + Key(20, "F9") + Key(40, "F2");
  TRun run = Lumov(dir, {"--design"}, input, 50, page);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  // F9 saved the nudge before it played the page.
  EXPECT_NE(ReadFile(page).find("name=\"$star3\" inst_phase=\"120\" inst_x=\"408\""),
            std::string::npos);
  // Counts the page loads in the log. Three are expected: opening the page for design, playing it
  // with F9 and opening it again with F2. The search goes on one character behind each hit, or it
  // would find the same one for ever.
  size_t loads = 0;
  for (size_t at = run.log.find("Loading Page"); at != std::string::npos;
       at = run.log.find("Loading Page", at + 1)) {
    ++loads;
  }
  EXPECT_EQ(loads, 3u) << run.log;
  EXPECT_NE(run.log.find("---LoadPage--"), std::string::npos);
  // Back in design the stars stand still: the one at 408 is where it was put.
  ASSERT_TRUE(run.shot);
  EXPECT_GT(YellowPixels(*run.shot, 398, 290, 418, 310), 20);
}

// Two runs on two copies: the first saves the new name, the second undoes it before saving. The
// nudge in the second shows that the character can still be reached once the old name is back.
TEST(PageEditor, RenameFromThePopUpMenuRenamesTheGeneratorAndTheGlobal) {
  std::string dir = CopyGame("rename", kShowcase);
  const std::string page = dir + "/game/title.cmml";
  const std::string before = ReadFile(page);
  // A right click on the star at 400, Rename, its name selected and replaced.
  std::string input =
      "10 mouse move 400 300\n11 mouse down right 400 300\n12 mouse up right 400 300\n"
      "20 mouse move @PM:Rename2\n21 mouse down left @PM:Rename2\n22 mouse up left @PM:Rename2\n"
      "30 key down CTRL\n" +
      Key(31, "A") + "33 key up CTRL\n35 type $bigStar\n" + Key(37, "ENTER") + SaveAt(45);
  TRun run = Lumov(dir, {"--design"}, input, 55, page);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  EXPECT_EQ(ReadFile(page), Replaced(before, "name=\"$star3\"", "name=\"$bigStar\""));

  // Undone from the Object menu, the star has its old name again, and a
  // nudge reaches it under that name.
  std::string again = CopyGame("rename-undo", kShowcase);
  const std::string page2 = again + "/game/title.cmml";
  // Cuts the save off the first script so that the undo can take its place. The search text is the
  // first line of SaveAt(45); if that frame is changed, this text has to change with it, or the
  // whole script stays in.
  std::string undo = input.substr(0, input.rfind("45 key down CTRL")) + Menu(45, "O2", "Undo1") +
                     Key(60, "RIGHT") + SaveAt(65);
  TRun undone = Lumov(again, {"--design"}, undo, 75, page2);
  ASSERT_EQ(undone.result.exitCode, 0) << undone.result.err;
  // The old name together with x 408 proves both steps: the rename was undone and the nudge from
  // 400 found the star afterwards.
  EXPECT_EQ(ReadFile(page2),
            Replaced(before, kStar3,
                     "<generator className=\"TitleStar\" name=\"$star3\" inst_phase=\"120\" "
                     "inst_x=\"408\" inst_y=\"300\"/>"));
}

// Edits a global of the page instead of a character, then plays the page to see the new value at
// work.
TEST(PageEditor, TheGlobalVariableWindowChangesThePagesInitialValue) {
  std::string dir = CopyGame("globals", kShowcase);
  const std::string page = dir + "/game/title.cmml";
  const std::string before = ReadFile(page);
  // Window > Global Variable; $bgcolor becomes 255 (red).
  std::string input =
      "10 mouse move @menu:W1\n11 mouse down left @menu:W1\n12 mouse up left @menu:W1\n"
      "20 mouse move @menu:glocbl1\n21 mouse down left @menu:glocbl1\n"
      "22 mouse up left @menu:glocbl1\n"
      "30 mouse move @globals:$bgcolor\n31 mouse down left @globals:$bgcolor\n"
      "32 mouse up left @globals:$bgcolor\n34 key down CTRL\n" +
      Key(35, "A") + "37 key up CTRL\n39 type 255\n" + Key(41, "ENTER") + SaveAt(50);
  TRun run = Lumov(dir, {"--design"}, input, 60, page);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  EXPECT_EQ(ReadFile(page), Replaced(before, "value=\"2623496\"", "value=\"255\""));
  TRun play = Lumov(dir, {}, "", 3, page);
  ASSERT_TRUE(play.shot);
  // The script's colours keep red in the low byte, GetPixel gives it in the high one: 255 is
  // 0x0000FF in the page and 0xFF0000 in the picture. The point is a spot where the background
  // shows.
  EXPECT_EQ(play.shot->GetPixel(20, 590), 0xFF0000u);
}

// This generator sits in a list within the gen list, so the test reaches it by the tree rather
// than by a click on the page. The list has to be opened first, as $g2 is clicked as an entry
// inside it.
TEST(PageEditor, AGeneratorOfAListInsideTheGenListIsEditedThroughTheInspectorsTree) {
  std::string dir = CopyGame("tree", std::string(LUMOV_FIXTURES) + "/pages");
  const std::string page = dir + "/game/second.cmml";
  const std::string before = ReadFile(page);
  // The inspector's Page tree: the list "more" opened, $g2 chosen, its word
  // replaced by "bye" (in quotes: a text).
  std::string input =
      "10 mouse move @inspector:Page\n11 mouse down left @inspector:Page\n"
      "12 mouse up left @inspector:Page\n"
      "20 mouse move @tree:more\n21 mouse down left @tree:more\n"
      "22 mouse up left @tree:more\n"
      "30 mouse move @tree:$g2\n31 mouse down left @tree:$g2\n32 mouse up left @tree:$g2\n"
      "40 mouse move @inspector:word\n41 mouse down left @inspector:word\n"
      "42 mouse up left @inspector:word\n44 key down CTRL\n" +
      Key(45, "A") + "47 key up CTRL\n49 type \"bye\"\n" + Key(51, "ENTER") + SaveAt(60);
  TRun run = Lumov(dir, {"--design"}, input, 70, page);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  // The quotes are typed as part of the value, which makes it a text; the file stores each of them
  // as %22.
  EXPECT_EQ(ReadFile(page),
            Replaced(before, "inst_word=\"%22hidden%22\"", "inst_word=\"%22bye%22\""));
}

// The run is given 200 frames but is closed at frame 20. Nobody can answer a question in a
// headless run, so the edit is dropped and the log tells of it.
TEST(PageEditor, ClosingAHeadlessEditorWithUnsavedEditsLeavesTheFileAndSaysSo) {
  std::string dir = CopyGame("close", kShowcase);
  const std::string page = dir + "/game/title.cmml";
  const std::string before = ReadFile(page);
  TRun run =
      Lumov(dir, {"--design"}, Click(10, 400, 300) + Key(14, "DELETE") + "20 close\n", 200, page);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  EXPECT_EQ(ReadFile(page), before);
  EXPECT_NE(run.log.find("left unsaved"), std::string::npos) << run.log;
}

// The typed name level2 turns up in three forms: the file level2.cmml, the list name level2 inside
// it and the page name $page_level2 in the project.
TEST(PageEditor, AddNewPageWritesAnEmptyPageListsItInTheProjectAndOpensIt) {
  std::string dir = CopyGame("newpage", kShowcase);
  const std::string page = dir + "/game/title.cmml";
  const std::string project = ReadFile(dir + "/game/default.lumovprj");
  std::string input = Menu(10, "F1", "P3") + "35 type level2\n" + Key(37, "ENTER");
  TRun run = Lumov(dir, {"--design"}, input, 50, page);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  // A new page is written with \r\n line ends, while the line added to the project ends in \n like
  // the lines around it.
  EXPECT_EQ(ReadFile(dir + "/game/level2.cmml"),
            "<resourcelist name=\"level2\">\r\n <resourcelist name=\"classes\">\r\n"
            " </resourcelist>\r\n <resourcelist name=\"patterns\">\r\n </resourcelist>\r\n"
            " <resourcelist name=\"global\">\r\n </resourcelist>\r\n"
            " <resourcelist name=\"gen\">\r\n </resourcelist>\r\n</resourcelist>\r\n");
  EXPECT_EQ(ReadFile(dir + "/game/default.lumovprj"),
            Replaced(project, "<page name=\"game\" src=\"game.cmml\"/>\n",
                     "<page name=\"game\" src=\"game.cmml\"/>\n"
                     "<page name=\"$page_level2\" src=\"level2.cmml\"/>\n"));
  EXPECT_NE(run.log.find("level2.cmml"), std::string::npos) << run.log;
}

// The second run is given the game folder instead of a page, so the project file decides what
// opens.
TEST(PageEditor, TheProjectWindowChoosesTheStartPageThePlayerThenOpens) {
  std::string dir = CopyGame("startpage", kShowcase);
  const std::string project = ReadFile(dir + "/game/default.lumovprj");
  std::string input = Menu(10, "W1", "projectPages") + ClickItem(30, "pages:start:game");
  TRun run = Lumov(dir, {"--design"}, input, 45, dir + "/game/title.cmml");
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  EXPECT_EQ(ReadFile(dir + "/game/default.lumovprj"),
            Replaced(project, "value=\"title\"/>", "value=\"game\"/>"));
  TRun play = Lumov(dir, {}, "", 3, dir + "/game");
  EXPECT_NE(play.log.find("game.cmml"), std::string::npos) << play.log;
  EXPECT_EQ(play.log.find("title.cmml"), std::string::npos) << play.log;
}

// Compares the editor's new project with one that the command line tool makes in the same scratch
// folder, so the test needs no copy of the template's text.
TEST(PageEditor, NewProjectMakesWhatLumovDevNewMakesAndOpensItsPage) {
  std::string dir = CopyGame("newproject", kShowcase);
  // One step up from the game folder puts the project beside it, in dir/fresh. The name is typed
  // before the button is clicked, as the button uses what the box holds.
  std::string input = Menu(10, "F1", "N2") + ClickItem(30, "chooser:up") +
                      ClickItem(36, "chooser:name") + "40 type fresh\n" +
                      ClickItem(42, "chooser:newproject");
  TRun run = Lumov(dir, {"--design"}, input, 60, dir + "/game/title.cmml");
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  auto made = RunLumovDev({"new", dir + "/reference"});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  for (const char* file : {"main.cmml", "Player.lumov"}) {
    EXPECT_EQ(ReadFile(dir + "/fresh/" + file), ReadFile(dir + "/reference/" + std::string(file)))
        << file;
  }
  EXPECT_TRUE(fs::exists(dir + "/fresh/default.lumovprj"));
  EXPECT_NE(run.log.find("fresh/main.cmml"), std::string::npos) << run.log;
}

// The deployed folder lies beside the game and takes its name with "-deploy" added. Its player is
// started with neither a home nor a page, so it has to find both from its own folder.
TEST(PageEditor, DeployMakesAFolderWhosePlayerStartsTheGame) {
  std::string dir = CopyGame("deploy", kShowcase);
  TRun run = Lumov(dir, {"--design"}, Menu(10, "F1", "R2"), 30, dir + "/game/title.cmml");
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  const std::string out = dir + "/game-deploy";
  ASSERT_TRUE(fs::exists(out + "/lumov"));
  EXPECT_EQ(ReadFile(out + "/Usr/title.cmml"), ReadFile(dir + "/game/title.cmml"));
  auto played = RunCommand(out + "/lumov", {"--headless", "--virtual-clock", "--frames", "5",
                                            "--log", dir + "/deployed.txt"});
  EXPECT_EQ(played.exitCode, 0) << played.err;
  EXPECT_NE(ReadFile(dir + "/deployed.txt").find("Usr/title.cmml"), std::string::npos);
  EXPECT_NE(run.log.find("Deployed"), std::string::npos) << run.log;
}

// docs/editor.md's scripted session, run as it is written there.
TEST(PageEditor, TheDocsScriptedSessionChangesTheTwoStarsItSays) {
  std::string doc = ReadFile(kProjectRoot + "/docs/editor.md");
  size_t section = doc.find("## Scripted editing");
  ASSERT_NE(section, std::string::npos);
  size_t open = doc.find("```text\n", section);
  ASSERT_NE(open, std::string::npos);
  // Skips the opening fence: three backticks, the four letters of "text" and the line break make 8
  // characters.
  open += 8;
  std::string script = doc.substr(open, doc.find("```", open) - open);
  std::string dir = CopyGame("docs", kShowcase);
  const std::string page = dir + "/game/title.cmml";
  std::string expected = Replaced(ReadFile(page), kStar1,
                                  "<generator className=\"TitleStar\" name=\"$star1\" "
                                  "inst_phase=\"0\" inst_x=\"208\" inst_y=\"332\"/>");
  expected = Replaced(expected, kStar3,
                      "<generator className=\"TitleStar\" name=\"$star3\" inst_x=\"400\" "
                      "inst_y=\"300\" inst_phase=\"90\"/>");
  TRun run = Lumov(dir, {"--design"}, script, 50, page);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  EXPECT_EQ(ReadFile(page), expected);
}

// A page switch a script asks for while a page is edited opens the other
// page for editing: its characters are made but do not act.
TEST(PageEditor, APageSwitchAskedForInDesignModeOpensTheOtherPageForDesign) {
  std::string dir = CopyGame("switch", std::string(LUMOV_FIXTURES) + "/editor");
  const std::string room = ReadFile(dir + "/game/room.cmml");
  TRun run = Lumov(dir, {"--design"}, Click(10, 100, 100) + Key(20, "DELETE") + SaveAt(30), 40,
                   dir + "/game/door.cmml");
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  EXPECT_NE(run.log.find("door pressed in design mode 1"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("room.cmml"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("talker made, design mode 1"), std::string::npos) << run.log;
  // The checks above show that the room was reached and its character made, so the missing line
  // means that it did not act rather than that it was never there.
  EXPECT_EQ(run.log.find("talker acts"), std::string::npos) << run.log;
  // The editor works on the room now: nothing was selected there, so the
  // Delete took nothing off, and Ctrl+S saved the room as it was.
  EXPECT_EQ(ReadFile(dir + "/game/room.cmml"), room);
  ASSERT_TRUE(run.shot);
  EXPECT_EQ(run.shot->GetPixel(300, 200), 0x00FF00u);
}

// The steps up to ENTER are those of the inspector test, which shows that they change 120 to 90.
// Here the undo follows before the save, and the file has to return to its exact bytes.
TEST(PageEditor, AnInspectorEditIsUndoneFromTheObjectMenu) {
  std::string dir = CopyGame("undofield", kShowcase);
  const std::string page = dir + "/game/title.cmml";
  const std::string before = ReadFile(page);
  std::string input = Click(10, 400, 300) + ClickItem(16, "inspector:phase") +
                      "20 key down CTRL\n" + Key(21, "A") + "23 key up CTRL\n25 type 90\n" +
                      Key(27, "ENTER") + Menu(32, "O2", "Undo1") + SaveAt(52);
  TRun run = Lumov(dir, {"--design"}, input, 62, page);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  EXPECT_EQ(ReadFile(page), before);
}

// A character of the author's own stores what it likes in its generator
// when the page is saved.
TEST(PageEditor, SavingLetsEveryCharacterStoreItsStateWithOnSaveToGen) {
  std::string dir = MakeScratchDir("editor-onsave");
  fs::copy(std::string(LUMOV_BUILD_DIR) + "/Kernel", dir + "/Kernel", fs::copy_options::recursive);
  WriteFile(dir + "/game/Keeper.lumov",
            "extends Char;\n"
            "function onSaveToGen() {\n"
            "  super.onSaveToGen();\n"
            "  _n_setGenAttr(_generator, \"note\", \"kept \" + x);\n"
            "}\n"
            "function draw() {\n"
            "  fillRect(x - 8, y - 8, x + 8, y + 8, 255, 10);\n"
            "}\n");
  // The page uses \r\n throughout, and the comparison at the end also shows that the save keeps
  // those line ends.
  const std::string page = dir + "/game/keep.cmml";
  WriteFile(page,
            "<resourcelist name=\"keep\">\r\n <resourcelist name=\"classes\">\r\n"
            "  <class name=\"Keeper\" src=\"Keeper.lumov\" category=\"\"/>\r\n"
            " </resourcelist>\r\n <resourcelist name=\"gen\">\r\n"
            "<generator className=\"Keeper\" name=\"$k\" inst_x=\"40\" inst_y=\"40\"/>\r\n"
            " </resourcelist>\r\n</resourcelist>\r\n");
  // The character draws a box of 8 pixels to each side of (40, 40), so the click lands on it.
  // RIGHT then takes x to 48.
  TRun run = Lumov(dir, {"--design"}, Click(10, 40, 40) + Key(14, "RIGHT") + SaveAt(20), 30, page);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  // The note reads "kept 48", not "kept 40", so the function ran at the save, after the nudge. The
  // attribute set as note is stored as inst_note, and the quotes of its text become %22.
  EXPECT_EQ(ReadFile(page),
            "<resourcelist name=\"keep\">\r\n <resourcelist name=\"classes\">\r\n"
            "  <class name=\"Keeper\" src=\"Keeper.lumov\" category=\"\"/>\r\n"
            " </resourcelist>\r\n <resourcelist name=\"gen\">\r\n"
            "<generator className=\"Keeper\" name=\"$k\" inst_x=\"48\" inst_y=\"40\" "
            "inst_note=\"%22kept 48%22\"/>\r\n"
            " </resourcelist>\r\n</resourcelist>\r\n");
}

// Every page of the examples and of the test fixtures, opened for design
// and saved at once, keeps its bytes.
TEST(PageEditor, EveryPageSavedUnchangedKeepsItsBytes) {
  std::vector<fs::path> pages;
  for (const char* root : {"examples", "tests/integration/fixtures"}) {
    for (const auto& entry : fs::recursive_directory_iterator(kProjectRoot + "/" + root)) {
      if (entry.path().extension() == ".cmml") pages.push_back(entry.path());
    }
  }
  // Without this a wrong root folder that holds few or no pages would let the loop pass with next
  // to nothing tested.
  ASSERT_GT(pages.size(), 10u);
  int n = 0;
  for (const fs::path& original : pages) {
    SCOPED_TRACE(original.string());
    // The whole folder of the page is copied, so files beside it are at hand when it loads. The
    // counter gives each page a scratch folder of its own, and the saves never touch the
    // originals.
    std::string dir = CopyGame("roundtrip" + std::to_string(n++), original.parent_path().string());
    const std::string page = dir + "/game/" + original.filename().string();
    TRun run = Lumov(dir, {"--design"}, SaveAt(5), 12, page);
    EXPECT_EQ(ReadFile(page), ReadFile(original.string()));
  }
}

}  // namespace
}  // namespace lumov::testing
