// The natives of Panel: panels made, grown, drawn into, shown as map sprites,
// saved and loaded.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "graphics/drawing_state.h"
#include "graphics/frame_draw_list.h"
#include "graphics/graphics_natives.h"
#include "graphics/pattern.h"
#include "platform/fs/host_fs.h"
#include "render/canvas.h"
#include "render/image_codec.h"
#include "resources/files/file_sandbox.h"
#include "resources/tree/resource.h"
#include "runtime/vm/instance_pool.h"
#include "runtime/vm/native_invoke.h"
#include "runtime/vm/symbols.h"
#include "unit/render/render_test_support.h"
#include "unit/runtime/vm/test_classes.h"

namespace lumov::testing {
namespace {

TNativeRoutine Native(const char* name) {
  for (const auto& e : PanelNatives()) {
    if (std::strcmp(e.name, name) == 0) return e.routine;
  }
  ADD_FAILURE() << "no native " << name;
  return nullptr;
}

class PanelNativesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameDrawList().Clear();
    PatternList().Truncate(0);
    DrawingState() = TDrawingState{};
    SetObject(self_, NewInstance(&cls_));
    SetObject(hero_, NewInstance(&cls_));
  }
  void TearDown() override {
    FrameDrawList().Clear();
    SetNull(self_);
    SetNull(hero_);
    PatternList().Truncate(0);
    DrawingState() = TDrawingState{};
    SetResourceBaseDir("");
  }

  // Calls a Panel native on the receiver; the answer, uncounted.
  TValue Call(const char* name, std::initializer_list<TValue> args) {
    TNativeInvocation call(self_, args);
    return call.Call(Native(name));
  }
  static TValue I(int32_t i) { return IntValue(i); }
  TValue Text(const char* s) {
    TValue v{};
    MakeStringValue(s, v);
    return v;
  }
  TValue NewPanel(int32_t w, int32_t h) {
    TValue p = Call("_n_init", {I(w), I(h)});
    EXPECT_EQ(p.tag, tvNative);
    return p;
  }
  int32_t Pixel(TValue panel, int32_t x, int32_t y) {
    return Call("_n_getPixel", {panel, I(x), I(y)}).AsInt();
  }
  // The panel as rows of characters, by the colour map.
  std::vector<std::string> Art(TValue panel, const std::map<char, int32_t>& colours) {
    const int32_t w = Call("_n_regetWidth", {panel}).AsInt();
    const int32_t h = Call("_n_regetHeight", {panel}).AsInt();
    std::vector<std::string> rows;
    for (int32_t y = 0; y < h; ++y) {
      std::string row;
      for (int32_t x = 0; x < w; ++x) {
        char c = '?';
        for (const auto& [k, v] : colours) {
          if (v == Pixel(panel, x, y)) c = k;
        }
        row += c;
      }
      rows.push_back(row);
    }
    return rows;
  }
  void UseFilesUnder(const std::string& hostDir) {
    SetResourceBaseDir(KernelPathFromHost(hostDir));
    SetCurrentPageFolder(KernelPathFromHost(hostDir));
  }

  TStringClassScope strings_;
  TTestClass cls_{"Holder", {"target"}};
  TValue self_ = NullValue();
  TValue hero_ = NullValue();
};

TEST_F(PanelNativesTest, PanelsAreMadeBlackAndGrowInStepsOf32) {
  TValue p = NewPanel(100, 100);
  EXPECT_EQ(Call("_n_regetWidth", {p}).AsInt(), 100);
  EXPECT_EQ(Call("_n_regetHeight", {p}).AsInt(), 100);
  EXPECT_EQ(Pixel(p, 50, 50), 0);
  Call("_n_fillRect", {p, I(0), I(0), I(100), I(100), I(0x0000FF)});
  // Large enough: the same panel.
  TValue same = Call("_n_resize", {p, I(96), I(96)});
  EXPECT_EQ(same.payload, p.payload);
  // Higher: a new 128 x 128 panel holding the old picture at the top left.
  TValue grown = Call("_n_resize", {p, I(100), I(120)});
  ASSERT_EQ(grown.tag, tvNative);
  EXPECT_NE(grown.payload, p.payload);
  EXPECT_EQ(Call("_n_regetWidth", {grown}).AsInt(), 128);
  EXPECT_EQ(Call("_n_regetHeight", {grown}).AsInt(), 128);
  EXPECT_EQ(Pixel(grown, 99, 99), 0x0000FF);
  EXPECT_EQ(Pixel(grown, 100, 99), 0);
  EXPECT_EQ(Pixel(grown, 99, 100), 0);
  // The old panel is gone: its handle answers nothing.
  EXPECT_EQ(Call("_n_regetWidth", {p}).tag, tvObject);
  // Sizes no surface takes answer null.
  EXPECT_EQ(Call("_n_init", {I(0), I(10)}).tag, tvNull);
  EXPECT_EQ(Call("_n_init", {I(100000), I(100000)}).tag, tvNull);
  TValue huge = Call("_n_resize", {grown, I(100000), I(10)});
  EXPECT_EQ(huge.payload, grown.payload);
  Call("_n_free", {grown});
  EXPECT_EQ(Call("_n_regetHeight", {grown}).tag, tvObject);
  Call("_n_free", {grown});  // twice: nothing
}

TEST_F(PanelNativesTest, DrawingIntoAPanelUsesItsOwnCoordinatesExceptForPolygons) {
  TValue p = NewPanel(8, 6);
  // The drawing offset, set as scripts set it.
  for (const auto& e : SpriteObjectNatives()) {
    if (std::strcmp(e.name, "setAdjust") == 0) {
      TNativeInvocation call(self_, {I(2), I(1)});
      call.Call(e.routine);
    }
  }
  for (int i = 0; i < 4; ++i) {
    const int d[4][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    DrawingState().polygon[i] = {d[i][0], d[i][1]};
  }
  Call("_n_fillRect", {p, I(0), I(0), I(2), I(2), I(0x0000FF)});
  Call("_n_drawLine", {p, I(0), I(5), I(8), I(5), I(0x00FF00)});
  Call("_n_fillPolygon", {p, I(6), I(3), I(4), I(0xFF0000)});
  Call("_n_fillRect", {p, I(3), I(0), I(5), I(2)});  // too few arguments
  const std::map<char, int32_t> colours{
      {'.', 0}, {'r', 0x0000FF}, {'g', 0x00FF00}, {'b', 0xFF0000}};
  EXPECT_EQ(Art(p, colours), (std::vector<std::string>{
                                 "rr......",
                                 "rr......",
                                 "....bbb.",
                                 "....bbb.",
                                 "....bbb.",
                                 "gggggggg",
                             }));
  Call("_n_free", {p});
}

TEST_F(PanelNativesTest, PatternsTextAndCopiesDrawIntoPanels) {
  auto rects = std::make_shared<TPatRects>();
  rects->surface = TSurface::Create(10, 6);
  rects->surface->Fill(0xFFFFFF);
  FillRect(*rects->surface, {1, 1, 6, 5}, 0xFF00FF);  // magenta frame
  FillRect(*rects->surface, {2, 2, 5, 4}, 0x00FF00);  // 3 x 2 green
  rects->surface->SetPixel(2, 2, 0xFF00FF);           // a transparent pixel
  CutPatterns(*rects->surface, rects->elems);
  PatternList().Add(rects);

  TValue p = NewPanel(8, 4);
  Call("_n_fillRect", {p, I(0), I(0), I(8), I(4), I(0x808080)});
  Call("_n_drawSprite", {p, I(2), I(2), I(0)});        // centred: top left (1, 1)
  Call("_n_drawSprite", {p, I(6), I(2), I(0), I(1)});  // mirrored: the hole on the right
  const std::map<char, int32_t> colours{{'.', 0x808080}, {'g', 0x00FF00}};
  EXPECT_EQ(Art(p, colours), (std::vector<std::string>{
                                 "........",
                                 "..gg.gg.",
                                 ".ggg.ggg",
                                 "........",
                             }));
  // Scaled twice as wide, once as high; a scale of 0 draws nothing.
  TValue q = NewPanel(8, 4);
  Call("_n_drawDxSprite", {q, I(4), I(2), I(0), I(0), I(0), FloatValue(2.0f), I(1)});
  Call("_n_drawDxSprite", {q, I(4), I(2), I(0), I(0), I(0)});
  EXPECT_EQ(Art(q, {{'.', 0}, {'g', 0x00FF00}}), (std::vector<std::string>{
                                                     "........",
                                                     "...gggg.",
                                                     ".gggggg.",
                                                     "........",
                                                 }));
  // Copies stretch and leave out the source's colour key (black).
  TValue big = NewPanel(4, 4);
  Call("_n_copyRect", {big, I(0), I(0), I(4), I(4), q, I(0), I(1), I(2), I(3)});
  EXPECT_EQ(Call("_n_copyRect", {big, I(0), I(0), I(4), I(4), q, I(0), I(1), I(2), I(3)}).AsInt(),
            1);
  Call("_n_setTransparentColor", {q, I(0x00FF00)});
  Call("_n_fillRect", {big, I(0), I(0), I(4), I(4), I(0x0000FF)});
  Call("_n_copyRect", {big, I(0), I(0), I(4), I(4), q, I(0), I(1), I(2), I(3)});
  EXPECT_EQ(Art(big, {{'.', 0}, {'g', 0x00FF00}, {'r', 0x0000FF}}),
            (std::vector<std::string>{"....", "....", "..rr", "..rr"}));
  // Text goes where it is asked to.
  TValue t = NewPanel(40, 20);
  Call("_n_drawText", {t, I(2), I(2), Text("Ab"), I(0xFFFFFF), I(12)});
  int lit = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) lit += Pixel(t, x, y) != 0;
  }
  EXPECT_GT(lit, 0);
  EXPECT_EQ(Pixel(t, 0, 0), 0);
  for (TValue v : {p, q, big, t}) Call("_n_free", {v});
}

TEST_F(PanelNativesTest, ShownPanelsAreMapSpritesOwnedByTheTarget) {
  TValue p = NewPanel(4, 2);
  Call("_n_fillRect", {p, I(0), I(0), I(2), I(2), I(0x0000FF)});
  Call("_n_fillRect", {p, I(2), I(0), I(4), I(2), I(0x00FF00)});
  ObjectOf(self_)->Field(0) = hero_;  // target := hero (uncounted is enough here)
  // Not tied to the drawing frame; moved by the drawing offset.
  SetDrawingFrame(false);
  DrawingState().adjustX = 1;
  Call("_n_draw", {p, I(1), I(0), I(4), I(2), I(2), I(0), I(6), I(2), I(3), I(255), I(0)});
  ObjectOf(self_)->Field(0) = NullValue();
  ASSERT_EQ(FrameDrawList().Size(), 1u);
  const auto& m = dynamic_cast<const TMapSprite&>(FrameDrawList().At(0));
  EXPECT_EQ(m.Owner(), hero_.payload);
  EXPECT_EQ((std::vector<int>{m.x, m.y, m.mapWidth, m.mapHeight, m.scrollX, m.viewWidth, m.depth,
                              m.rotated}),
            (std::vector<int>{0, 0, 4, 2, 2, 6, 3, 0}));
  // Freed before the frame is drawn, the panel's picture stays with the
  // sprite. A view of 6 columns from column 2 wraps round: g g r r g g.
  Call("_n_free", {p});
  auto frame = TSurface::Create(7, 2);
  frame->Fill(0xFFFFFF);
  FrameDrawList().DrawAll(*frame);
  EXPECT_EQ(ArtFromSurface(*frame, {{'.', 0xFFFFFF}, {'r', 0xFF0000}, {'g', 0x00FF00}}),
            (std::vector<std::string>{"ggrrgg.", "ggrrgg."}));
  FrameDrawList().Clear();

  // Rotated a quarter turn about its centre, the centre at (x, y). No
  // target object: no owner.
  TValue r = NewPanel(4, 2);
  Call("_n_fillRect", {r, I(0), I(0), I(4), I(1), I(0x0000FF)});
  Call("_n_fillRect", {r, I(0), I(1), I(4), I(2), I(0x00FF00)});
  Call("_n_setTransparentColor", {r, I(0x123456)});
  DrawingState().adjustX = 0;
  Call("_n_draw", {r, I(3), I(3), I(4), I(2), I(0), I(0), I(4), I(2), I(0), I(255), I(90), I(1)});
  EXPECT_EQ(FrameDrawList().At(0).Owner(), 0u);
  auto turned = TSurface::Create(6, 6);
  turned->Fill(0xFFFFFF);
  FrameDrawList().DrawAll(*turned);
  const auto art = ArtFromSurface(*turned, {{'.', 0xFFFFFF}, {'r', 0xFF0000}, {'g', 0x00FF00}});
  // Two columns, four rows, centred on (3, 3): one red, one green.
  int red = 0, green = 0;
  for (int y = 1; y < 5; ++y) {
    red += (art[y][2] == 'r') + (art[y][3] == 'r');
    green += (art[y][2] == 'g') + (art[y][3] == 'g');
  }
  EXPECT_EQ(red, 4);
  EXPECT_EQ(green, 4);
  EXPECT_EQ(art[0], "......");
  EXPECT_EQ(art[3][1], '.');
  EXPECT_EQ(art[3][4], '.');
  EXPECT_NE(art[1][2], art[1][3]);  // the colours lie side by side
  FrameDrawList().Clear();
  Call("_n_free", {r});
}

TEST_F(PanelNativesTest, PanelsAreSavedAndLoadedInTheFilesFolderOnly) {
  const std::string page = ScratchDir("panel-files");
  UseFilesUnder(page);
  TValue p = NewPanel(5, 3);
  Call("_n_fillRect", {p, I(0), I(0), I(5), I(3), I(0x00FF00)});
  Call("_n_fillRect", {p, I(1), I(1), I(2), I(2), I(0x123456)});
  // Separators and colons are taken out of the name; the folder is made.
  EXPECT_EQ(Call("_n_save", {p, Text("a/b:c"), I(0), I(0), I(5), I(3)}).AsInt(), 1);
  ASSERT_TRUE(std::filesystem::exists(page + "/files/abc"));
  EXPECT_EQ(Call("_n_save", {p, Text(""), I(1), I(1), I(3), I(2)}).AsInt(), 1);
  ASSERT_TRUE(std::filesystem::exists(page + "/files/untitled"));
  // Names that lead out of the folder are refused; without its separators
  // "..\..\x" is the plain name "....x".
  for (const char* name : {"..", "."}) {
    EXPECT_EQ(Call("_n_save", {p, Text(name), I(0), I(0), I(5), I(3)}).AsInt(), 0) << name;
    EXPECT_EQ(Call("_n_load", {p, Text(name)}).AsInt(), 0) << name;
  }

  EXPECT_EQ(Call("_n_save", {p, Text("..\\..\\x"), I(0), I(0), I(1), I(1)}).AsInt(), 1);
  EXPECT_TRUE(std::filesystem::exists(page + "/files/....x"));

  TValue loaded = Call("_n_load", {p, Text("ABC")});  // names match without regard to case
  ASSERT_EQ(loaded.tag, tvNative);
  EXPECT_EQ(Call("_n_regetWidth", {p}).tag, tvObject);  // the old panel is freed
  EXPECT_EQ(Call("_n_regetWidth", {loaded}).AsInt(), 5);
  EXPECT_EQ(Call("_n_regetHeight", {loaded}).AsInt(), 3);
  EXPECT_EQ(Pixel(loaded, 1, 1), 0x123456);
  EXPECT_EQ(Pixel(loaded, 4, 2), 0x00FF00);
  TValue part = Call("_n_load", {loaded, Text("untitled")});
  ASSERT_EQ(part.tag, tvNative);
  EXPECT_EQ(Call("_n_regetWidth", {part}).AsInt(), 2);
  EXPECT_EQ(Pixel(part, 0, 0), 0x123456);

  // Missing files and files that are no bitmap keep the panel.
  WriteBytes(page + "/files/broken", "BM and nothing more");
  WriteBytes(page + "/files/picture.png", EncodePng(*TSurface::Create(2, 2)));
  for (const char* name : {"missing", "broken", "picture.png"}) {
    EXPECT_EQ(Call("_n_load", {part, Text(name)}).AsInt(), 0) << name;
    EXPECT_EQ(Call("_n_regetWidth", {part}).AsInt(), 2) << name;
  }
  Call("_n_free", {part});
}

}  // namespace
}  // namespace lumov::testing
