/*
 * Checks how a picture is cut into patterns, how patterns are numbered across pictures, and how
 * cuts are cached by file. Tests paint one-pixel frames on a plain background, run CutPatterns
 * over the surface and compare the rectangles and key colours; others put such cuts, or made-up
 * ones, into the list behind PatternList() and look numbers up. That list and the host's hooks
 * outlive a single test, so the fixture resets them before and after. Console lines and status
 * calls land in two globals, which give evidence of failed cuts and of fresh scans.
 */
#include "graphics/pattern.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "graphics/sprite.h"
#include "render/canvas.h"
#include "render/image_codec.h"
#include "runtime/vm/console_port.h"
#include "support/test_host.h"
#include "unit/render/render_test_support.h"

namespace lumov::testing {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kMagenta = 0xFF00FF;

std::vector<std::string> gConsole;
// Stands in for a count of scans in the cache test: it rises when a file is cut and stays put when
// the cached cut is handed out.
int gStatusCalls = 0;

class PatternTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gConsole.clear();
    gStatusCalls = 0;
    // The text is copied into a string, because the view need not outlive the call.
    UseTestHost().onLine = [](std::string_view t) { gConsole.emplace_back(t); };
    UseTestHost().onStatus = [](std::string_view) { ++gStatusCalls; };
    PatternList().Truncate(0);
  }
  void TearDown() override {
    ResetTestHost();
    PatternList().Truncate(0);
  }
};

// A one-pixel frame whose top-left corner is (x0, y0) around an inside of
// w x h; the pattern it makes is (x0 + 1, y0 + 1, x0 + w + 1, y0 + h + 1).
void Frame(TSurface& s, int x0, int y0, int w, int h, uint32_t colour) {
  // Right and bottom are exclusive. With x0 = 2 and w = 10 the edges cover columns 2 to 13, and
  // the inside is columns 3 to 12.
  FillRect(s, {x0, y0, x0 + w + 2, y0 + 1}, colour);
  FillRect(s, {x0, y0 + h + 1, x0 + w + 2, y0 + h + 2}, colour);
  FillRect(s, {x0, y0, x0 + 1, y0 + h + 2}, colour);
  FillRect(s, {x0 + w + 1, y0, x0 + w + 2, y0 + h + 2}, colour);
}

std::unique_ptr<TSurface> Picture(int w, int h, uint32_t bg = kWhite) {
  auto s = TSurface::Create(w, h);
  s->Fill(bg);
  return s;
}

// A cut element reduced to its rectangle and key colour, so that whole results can be compared
// with one EXPECT_EQ.
struct TRectKey {
  int32_t left, top, right, bottom;
  uint32_t key;
  friend bool operator==(const TRectKey&, const TRectKey&) = default;
};
// Lets a failed comparison print readable rectangles. The stream is set back to decimal because
// std::hex would otherwise stick for the next one.
std::ostream& operator<<(std::ostream& o, const TRectKey& r) {
  return o << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << " key "
           << std::hex << r.key << std::dec << ")";
}

std::vector<TRectKey> Cut(const TSurface& s) {
  std::vector<TPatElem> elems;
  CutPatterns(s, elems);
  std::vector<TRectKey> out;
  for (const auto& e : elems) out.push_back({e.left, e.top, e.right, e.bottom, e.transparentColor});
  return out;
}

// Each frame is 12 pixels wide and starts 14 after the last, which leaves two background columns
// between neighbours. For i = 2 the frame starts at x = 30, so its pattern spans 31 to 41.
TEST_F(PatternTest, ThreeFramesInARowAreNumberedLeftToRight) {
  auto s = Picture(45, 16);
  for (int i = 0; i < 3; ++i) {
    Frame(*s, 2 + 14 * i, 2, 10, 10, kBlack);
    // What is inside a frame belongs to the pattern, even frame-coloured pixels.
    FillRect(*s, {5 + 14 * i, 5, 9 + 14 * i, 9}, kBlack);
  }
  EXPECT_EQ(Cut(*s),
            (std::vector<TRectKey>{
                {3, 3, 13, 13, kBlack}, {17, 3, 27, 13, kBlack}, {31, 3, 41, 13, kBlack}}));
  EXPECT_TRUE(gConsole.empty());
}

TEST_F(PatternTest, FramesInTwoRowsAreNumberedByTheirTopLeftCorners) {
  auto s = Picture(40, 30);
  Frame(*s, 20, 2, 5, 5, kBlack);  // corner met first: row 2
  Frame(*s, 2, 4, 10, 6, kBlack);  // row 4, though further left
  Frame(*s, 30, 4, 3, 3, kBlack);
  Frame(*s, 4, 18, 4, 4, kBlack);  // second row of frames
  // Painted last, but its corner on row 16 comes before the one on row 18, so it gets number 3 and
  // the frame painted before it gets 4.
  Frame(*s, 16, 16, 8, 8, kBlack);
  EXPECT_EQ(Cut(*s), (std::vector<TRectKey>{{21, 3, 26, 8, kBlack},
                                            {3, 5, 13, 11, kBlack},
                                            {31, 5, 34, 8, kBlack},
                                            {17, 17, 25, 25, kBlack},
                                            {5, 19, 9, 23, kBlack}}));
}

TEST_F(PatternTest, AGapInATopEdgeFailsAndTheWholePictureBecomesOnePattern) {
  auto s = Picture(30, 20);
  Frame(*s, 2, 2, 10, 10, kBlack);
  s->SetPixel(6, 2, kWhite);  // the gap; below (5, 2) lies the frame's white inside
  // This frame is intact, yet it yields no pattern of its own: one bad frame spoils the cut of the
  // whole picture.
  Frame(*s, 16, 2, 5, 5, kBlack);
  // The fallback pattern starts at (1, 1), not (0, 0), runs to the picture's full width and
  // height, and has the white of the background as its key.
  EXPECT_EQ(Cut(*s), (std::vector<TRectKey>{{1, 1, 30, 20, kWhite}}));
  EXPECT_EQ(gConsole, (std::vector<std::string>{"(2,2)-(2,-1)", "fail to q"}));
}

TEST_F(PatternTest, FramesThatCannotBeFollowedFail) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*draw)(TSurface&);
    std::vector<std::string> console;
  };
  // In the first case the frame's right edge is column 20 + 7 + 1 = 28, the last one of a picture
  // 29 wide, so no background lies beyond it.
  const Case cases[] = {
      {"touching the right edge",
       [](TSurface& s) { Frame(s, 20, 2, 7, 5, kBlack); },
       {"fail to q"}},
      {"leaking into a neighbour",
       [](TSurface& s) {
         // The right edge of this frame is column 2 + 5 + 1 = 8, directly beside the next frame's
         // left edge at 9.
         Frame(s, 2, 2, 5, 5, kBlack);
         Frame(s, 9, 4, 5, 5, kBlack);  // its left edge touches the first frame's right one
       },
       {"fail to q"}},
      {"empty inside",
       [](TSurface& s) {
         // A solid block of 5 x 2 pixels: its top and bottom edges are adjacent rows, so no row is
         // left for an inside.
         FillRect(s, {3, 3, 8, 5}, kBlack);
       },
       {"(3,3)-(3,0)", "fail to q"}},
  };
  for (const auto& c : cases) {
    gConsole.clear();
    auto s = Picture(29, 14);
    c.draw(*s);
    EXPECT_EQ(Cut(*s), (std::vector<TRectKey>{{1, 1, 29, 14, kWhite}})) << c.name;
    EXPECT_EQ(gConsole, c.console) << c.name;
  }
}

// The distance is the sum of the three channel differences: 10 + 11 + 11 = 32 for the first colour
// and 11 + 11 + 11 = 33 for the second. The limit lies between them, and the frame that is found
// supplies its own colour as the key.
TEST_F(PatternTest, ColoursWithinTheDistanceOfTheBackgroundCountAsBackground) {
  auto s = Picture(20, 12);
  Frame(*s, 2, 2, 4, 4, 0xF5F4F4);   // distance 32 from white: background
  Frame(*s, 10, 2, 4, 4, 0xF4F4F4);  // distance 33: a frame
  EXPECT_EQ(Cut(*s), (std::vector<TRectKey>{{11, 3, 15, 7, 0xF4F4F4}}));
}

// A picture without frames gives no elements at all, unlike one with a broken frame, which gives
// one. It still takes up an entry, so number 0 is found in entry 1.
TEST_F(PatternTest, AnEmptyPictureHasNoPatternsAndLaterNumbersFollowOn) {
  auto empty = std::make_shared<TPatRects>();
  empty->surface = Picture(8, 8);
  CutPatterns(*empty->surface, empty->elems);
  EXPECT_TRUE(empty->elems.empty());
  auto three = std::make_shared<TPatRects>();
  three->surface = Picture(45, 16);
  for (int i = 0; i < 3; ++i) Frame(*three->surface, 2 + 14 * i, 2, 10, 10, kBlack);
  CutPatterns(*three->surface, three->elems);
  PatternList().Add(empty);
  PatternList().Add(three);
  EXPECT_EQ(PatternList().Count(), 3);
  EXPECT_EQ(PatternList().Locate(0).entry, 1);
  EXPECT_EQ(PatternList().Locate(0).element, 0);
  EXPECT_EQ(PatternList().Locate(2).element, 2);
}

TEST_F(PatternTest, EachPatternDrawsWithItsOwnFramesColourAsKey) {
  // Pattern 0 framed in magenta, pattern 1 in black; both hold a magenta
  // and a black pixel.
  auto rects = std::make_shared<TPatRects>();
  rects->surface = Picture(16, 6);
  Frame(*rects->surface, 1, 1, 2, 1, kMagenta);
  Frame(*rects->surface, 8, 1, 2, 1, kBlack);
  // The insides are row 2, columns 2 to 3 and 9 to 10, so both patterns hold the same two pixels
  // and differ in their key alone.
  for (int x : {2, 9}) {
    rects->surface->SetPixel(x, 2, kMagenta);
    rects->surface->SetPixel(x + 1, 2, kBlack);
  }
  CutPatterns(*rects->surface, rects->elems);
  // Both numbers are drawn below, so the test stops here if the cut went wrong.
  ASSERT_EQ(rects->elems.size(), 2u);
  PatternList().Add(rects);
  auto target = Picture(4, 1, 0x123456);
  TGrpSprite(0, 1, 0, 0, 0, false).Draw(*target);  // 2 wide, centred on x = 1
  // Two wide and centred on x = 3, this one covers columns 2 and 3, beside the first pattern's 0
  // and 1.
  TGrpSprite(0, 3, 0, 0, 1, false).Draw(*target);
  EXPECT_EQ(target->GetPixel(0, 0), 0x123456u);  // magenta: transparent in pattern 0
  EXPECT_EQ(target->GetPixel(1, 0), kBlack);
  EXPECT_EQ(target->GetPixel(2, 0), kMagenta);
  EXPECT_EQ(target->GetPixel(3, 0), 0x123456u);  // black: transparent in pattern 1
  // Both patterns share one surface, so its key has to change between the two draws; what remains
  // is the key of the pattern drawn last.
  EXPECT_EQ(rects->currentKey, int64_t{kBlack});
}

// Makes an entry without cutting anything. Element i is i + 1 wide and 2 * i + 1 high, so its size
// tells which element was found. The rectangles may exceed the 4 x 4 surface, as the tests using
// them draw nothing.
std::shared_ptr<TPatRects> Entry(int patterns) {
  auto r = std::make_shared<TPatRects>();
  r->surface = Picture(4, 4);
  for (int i = 0; i < patterns; ++i) r->elems.push_back({0, 0, i + 1, 2 * i + 1, 0});
  return r;
}

TEST_F(PatternTest, NumberingLocateSizeAndTruncate) {
  auto kernel = Entry(5);
  auto four = Entry(4);
  auto six = Entry(6);
  PatternList().Add(kernel);
  const int32_t kernelCount = PatternList().Count();
  // Two pattern resources: their first numbers are the counts before them.
  EXPECT_EQ(PatternList().Count(), 5);
  PatternList().Add(four);
  EXPECT_EQ(PatternList().Count(), kernelCount + 4);
  PatternList().Add(six);
  EXPECT_EQ(PatternList().Count(), 15);

  struct Case {
    int32_t number, entry, element;
  };
  // The entries hold numbers 0 to 4, 5 to 8 and 9 to 14. The cases take the first and last numbers
  // of entries, then one past the end and a negative one, both answered with -1.
  for (const Case& c : {Case{0, 0, 0}, Case{4, 0, 4}, Case{5, 1, 0}, Case{9, 2, 0}, Case{14, 2, 5},
                        Case{15, -1, -1}, Case{-1, -1, -1}}) {
    EXPECT_EQ(PatternList().Locate(c.number).entry, c.entry) << c.number;
    EXPECT_EQ(PatternList().Locate(c.number).element, c.element) << c.number;
  }
  // Number 10 is element 1 of the third entry, hence 2 x 3. A number past the end has size 0.
  EXPECT_EQ(PatternList().Size(10).width, 2);
  EXPECT_EQ(PatternList().Size(10).height, 3);
  EXPECT_EQ(PatternList().Size(15).width, 0);

  // Truncating at the count removes nothing; inside an entry removes that
  // entry and the ones after it.
  PatternList().Truncate(PatternList().Count());
  EXPECT_EQ(PatternList().Entries(), 3u);
  // Number 7 lies in the second entry (5 to 8). An entry is not split, so 5 and 6 go as well and
  // the count falls back to 5.
  PatternList().Truncate(7);
  EXPECT_EQ(PatternList().Entries(), 1u);
  EXPECT_EQ(PatternList().Count(), kernelCount);
  EXPECT_TRUE(gConsole.empty());
}

TEST_F(PatternTest, TruncatingTakesPatternlessPicturesAtTheCutAlong) {
  // Pictures without patterns share their first number with the picture
  // after them; truncating there removes them too, so reloading the same
  // pictures again and again does not pile them up.
  PatternList().Add(Entry(3));
  PatternList().Add(Entry(0));
  PatternList().Add(Entry(0));
  PatternList().Add(Entry(2));
  // The last three entries all start at number 3, so the cut takes them together and leaves the
  // first.
  PatternList().Truncate(3);
  EXPECT_EQ(PatternList().Entries(), 1u);
  PatternList().Add(Entry(0));
  PatternList().Truncate(3);  // the count: nothing holds it, nothing goes
  EXPECT_EQ(PatternList().Entries(), 2u);
  PatternList().Truncate(0);  // everything, the pattern-less ones included
  EXPECT_EQ(PatternList().Entries(), 0u);
  // The cut equals the count here too, 0 and 0, but truncating at 0 empties the list even so.
  PatternList().Add(Entry(0));
  PatternList().Truncate(0);
  EXPECT_EQ(PatternList().Entries(), 0u);
}

// With one pattern per entry, a number equals its entry's index. Index 200 is still silent; 201 is
// the first to print a line.
TEST_F(PatternTest, LocatingInAnEntryAbove200ShowsItsIndex) {
  for (int i = 0; i < 202; ++i) PatternList().Add(Entry(1));
  EXPECT_EQ(PatternList().Locate(200).entry, 200);
  EXPECT_TRUE(gConsole.empty());
  EXPECT_EQ(PatternList().Locate(201).entry, 201);
  EXPECT_EQ(gConsole, (std::vector<std::string>{"201??"}));
}

void WritePicture(const std::string& path, const TSurface& s) {
  WriteBytes(path, EncodeBmp24(s, s.Bounds()));
}

TEST_F(PatternTest, CutsAreCachedByFileNameAndAge) {
  const std::string dir = ScratchDir("pattern-cache");
  const std::string path = dir + "/chars.bmp";
  auto one = Picture(20, 12);
  Frame(*one, 2, 2, 4, 4, kBlack);
  WritePicture(path, *one);

  auto first = PatternCache().MakeAllSpPats(path);
  EXPECT_EQ(first->elems.size(), 1u);
  EXPECT_EQ(gStatusCalls, 1);
  // Unchanged: the same cut, no new scan.
  EXPECT_EQ(PatternCache().MakeAllSpPats(path), first);
  EXPECT_EQ(gStatusCalls, 1);
  bool current = false;
  EXPECT_EQ(PatternCache().GetWithoutReload(path, &current), first);
  EXPECT_TRUE(current);

  // The list keeps its entry while the file changes under it.
  PatternList().AddImage(PatternCache(), path);
  auto two = Picture(20, 12);
  Frame(*two, 2, 2, 4, 4, kBlack);
  Frame(*two, 10, 2, 4, 4, kBlack);
  WritePicture(path, *two);
  // Moves the file's time clearly ahead; two quick writes could otherwise carry the same time, and
  // the change would not show as a new age.
  std::filesystem::last_write_time(
      path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
  // Hands out the old cut and reports through the flag that the file has moved on, without
  // scanning it again.
  EXPECT_EQ(PatternCache().GetWithoutReload(path, &current), first);
  EXPECT_FALSE(current);
  auto second = PatternCache().MakeAllSpPats(path);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->elems.size(), 2u);
  // The list shares ownership of the old cut, so replacing it in the cache changes neither the
  // entry nor the count.
  EXPECT_EQ(PatternList().Entry(0), first.get());
  EXPECT_EQ(PatternList().Count(), 1);

  // A reload takes every picture from the cache.
  PatternList().Truncate(0);
  PatternList().AddImage(PatternCache(), path);
  PatternList().AddImage(PatternCache(), path);
  // Two scans in the whole test, one per version of the file. Both additions share the second cut,
  // so its two patterns count twice.
  EXPECT_EQ(gStatusCalls, 2);
  EXPECT_EQ(PatternList().Count(), 4);
  EXPECT_EQ(PatternList().Entry(0), PatternList().Entry(1));
}

TEST_F(PatternTest, PicturesThatCannotBeLoadedGiveAClearError) {
  const std::string dir = ScratchDir("pattern-errors");
  // Begins with the BMP signature but has no valid header after it, so the file exists and fails
  // in decoding.
  WriteBytes(dir + "/broken.bmp", "BM not really");
  for (const std::string& name : {dir + "/missing.bmp", dir + "/broken.bmp"}) {
    try {
      PatternList().AddImage(PatternCache(), name);
      ADD_FAILURE() << name << " loaded";
    } catch (const EImageLoadError& e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
  }
  // A failed load must not leave an entry behind, as that would shift entry indices.
  EXPECT_EQ(PatternList().Entries(), 0u);
}

}  // namespace
}  // namespace lumov::testing
