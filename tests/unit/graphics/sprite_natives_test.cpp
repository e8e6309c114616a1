// The drawing natives of classes.scr.Sprite and classes.lang.Object, called
// as the interpreter calls them, checked on the draw list they fill and on the
// pixels of the frame it draws.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/drawing_state.h"
#include "graphics/frame_draw_list.h"
#include "graphics/graphics_natives.h"
#include "graphics/pattern.h"
#include "render/canvas.h"
#include "runtime/vm/collector.h"
#include "runtime/vm/instance_pool.h"
#include "runtime/vm/native_invoke.h"
#include "support/test_host.h"
#include "unit/render/render_test_support.h"
#include "unit/runtime/vm/test_classes.h"

namespace lumov::testing {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

// Finds a routine by its exact name in a group. An unknown name is recorded as a test failure and
// gives null.
TNativeRoutine Native(const TNativeGroup& group, const char* name) {
  for (const auto& e : group) {
    if (std::strcmp(e.name, name) == 0) return e.routine;
  }
  ADD_FAILURE() << "no native " << name;
  return nullptr;
}

// Collects the host's console lines; SetUp empties it for each test.
std::vector<std::string> gBoxes;

// Two patterns cut from a small picture, framed in black on white:
//   0: 21 x 3 red;  1: 4 x 2 green
class SpriteNativesTest : public ::testing::Test {
 protected:
  // Puts the global state the natives work on into a known condition: empty draw list and pattern
  // list, default drawing state, and a drawing frame in progress, without which the drawing
  // natives append nothing.
  void SetUp() override {
    FrameDrawList().Clear();
    PatternList().Truncate(0);
    DrawingState() = TDrawingState{};
    SetDrawingFrame(true);
    gBoxes.clear();
    // The drawing natives' complaints ("SetText...") are console lines.
    UseTestHost().onLine = [](std::string_view t) { gBoxes.emplace_back(t); };
    auto rects = std::make_shared<TPatRects>();
    rects->surface = TSurface::Create(40, 8);
    TSurface& s = *rects->surface;
    s.Fill(kWhite);
    // A black block with a smaller coloured one on top leaves a one-pixel frame. The block covers
    // columns 1 to 23 and the red columns 2 to 22, which gives 21 columns; rows 2 to 4 give the
    // height of 3.
    FillRect(s, {1, 1, 24, 6}, 0);
    FillRect(s, {2, 2, 23, 5}, 0xFF0000);
    FillRect(s, {26, 1, 32, 5}, 0);
    FillRect(s, {27, 2, 31, 4}, 0x00FF00);
    CutPatterns(s, rects->elems);
    // The tests use numbers 0 and 1, so going on with another cut would make no sense.
    ASSERT_EQ(rects->elems.size(), 2u);
    PatternList().Add(rects);
    SetObject(self_, NewInstance(&cls_));
  }
  // The list goes first, since its sprites hold counted references to the receiver, and self_
  // gives up its own after that. The surface source is unset because a test may have pointed it at
  // a surface of its own.
  void TearDown() override {
    FrameDrawList().Clear();
    SetNull(self_);
    PatternList().Truncate(0);
    DrawingState() = TDrawingState{};
    SetDrawingFrame(false);
    SetFrameSurfaceSource(nullptr);
    ResetTestHost();
  }

  // Calls a native of classes.scr.Sprite (or of Object) on the receiver.
  TValue Call(const char* name, std::initializer_list<TValue> args) {
    // The two names listed belong to the natives of Object; other names are looked up among those
    // of Sprite.
    const TNativeGroup& group =
        std::strcmp(name, "setAdjust") == 0 || std::strcmp(name, "pset") == 0
            ? SpriteObjectNatives()
            : SpriteNatives();
    TNativeInvocation call(self_, args);
    // Read only as a number: an uncounted copy.
    return call.Call(Native(group, name));
  }
  template <class T>
  const T& Sprite(size_t i) {
    // The cast gives null for a sprite of another kind, so reading a sprite also checks which kind
    // the native appended.
    const T* s = dynamic_cast<const T*>(&FrameDrawList().At(i));
    EXPECT_NE(s, nullptr) << "sprite " << i << " is of another kind";
    static T* none = nullptr;
    return s ? *s : *none;
  }
  // The handle stored in the value is what a sprite records as its owner.
  TSpriteOwner Self() const { return self_.payload; }
  static TValue I(int32_t i) { return IntValue(i); }

  // Members are destroyed in reverse order, so the string class and the test class outlive the
  // value that refers to an instance.
  TStringClassScope strings_;
  TTestClass cls_{"Drawer", {"target"}};
  TValue self_ = NullValue();
};

TEST_F(SpriteNativesTest, EachDrawingNativeAppendsItsSpriteOwnedByTheReceiver) {
  // The arguments from the second on are x, y, pattern, mirroring and depth; the first one does
  // not show up in the sprite.
  Call("native_set", {I(0), I(50), I(20), I(1), I(1), I(4)});
  Call("native_drawLine", {I(1), I(2), I(3), I(4), I(0x123456), I(-2)});
  Call("native_fillRect", {I(5), I(6), I(7), I(8), I(0xABCDEF), I(3)});
  Call("_n_drawDxSprite",
       {I(9), I(10), I(0), I(1), I(6), I(90), I(128), FloatValue(2.0f), FloatValue(0.5f)});
  ASSERT_EQ(FrameDrawList().Size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(FrameDrawList().At(i).Owner(), Self());

  const auto& grp = Sprite<TGrpSprite>(0);
  EXPECT_EQ((std::vector<int>{grp.x, grp.y, grp.pattern, grp.mirrored, grp.depth}),
            (std::vector<int>{50, 20, 1, 1, 4}));
  const auto& line = Sprite<TLineSprite>(1);
  EXPECT_EQ((std::vector<int64_t>{line.x, line.y, line.x2, line.y2, line.color, line.depth}),
            (std::vector<int64_t>{1, 2, 3, 4, 0x123456, -2}));
  const auto& rect = Sprite<TRectSprite>(2);
  EXPECT_EQ((std::vector<int64_t>{rect.x, rect.y, rect.x2, rect.y2, rect.color, rect.depth}),
            (std::vector<int64_t>{5, 6, 7, 8, 0xABCDEF, 3}));
  const auto& dx = Sprite<TDxGrpSprite>(3);
  EXPECT_EQ((std::vector<int>{dx.x, dx.y, dx.pattern, dx.mirrored, dx.depth, dx.angle, dx.alpha}),
            (std::vector<int>{9, 10, 0, 1, 6, 90, 128}));
  // Exact comparison works because 2.0 and 0.5 have exact binary forms, so widening from float
  // changes nothing.
  EXPECT_EQ(dx.scaleX, 2.0L);
  EXPECT_EQ(dx.scaleY, 0.5L);

  // Mirroring needs exactly 1; the depth defaults to 0.
  Call("native_set", {I(0), I(1), I(1), I(0), I(2)});
  EXPECT_FALSE(Sprite<TGrpSprite>(4).mirrored);
  EXPECT_EQ(Sprite<TGrpSprite>(4).depth, 0);
}

TEST_F(SpriteNativesTest, TextTakesTheCurrentFontAndShowsABoxWhenColourOrSizeIsMissing) {
  Call("_n_setFont", {I(0), I(1), I(0), I(1)});  // face "0", bold, underline
  TValue text{};
  MakeStringValue("hi", text);
  Call("native_setText", {I(3), I(4), text, I(0x00FF00), I(20), I(7)});
  EXPECT_TRUE(gBoxes.empty());
  // Given a face alone, the call also clears the style. The sprite already in the list keeps bold
  // and underline, because it took the font over when it was appended.
  Call("_n_setFont", {I(0)});
  // Colour and size are missing: the line is reported, but the text is still appended, with white,
  // size 12 and depth 0.
  Call("native_setText", {I(5), I(6), text});
  EXPECT_EQ(gBoxes, (std::vector<std::string>{"SetText...3"}));
  ASSERT_EQ(FrameDrawList().Size(), 2u);
  const auto& t = Sprite<TTxtSprite>(0);
  EXPECT_EQ(t.text, "hi");
  EXPECT_EQ(t.fontFace, "0");
  EXPECT_EQ(t.fontStyle, kFontBold | kFontUnderline);
  EXPECT_EQ((std::vector<int64_t>{t.x, t.y, t.color, t.size, t.depth}),
            (std::vector<int64_t>{3, 4, 0x00FF00, 20, 7}));
  const auto& d = Sprite<TTxtSprite>(1);
  EXPECT_EQ(d.fontStyle, 0u);
  EXPECT_EQ((std::vector<int64_t>{d.color, d.size, d.depth}),
            (std::vector<int64_t>{kWhite, 12, 0}));
}

// Each native is called three times: one argument short, complete but outside a frame, and
// complete inside one. Only the last call may append a sprite.
TEST_F(SpriteNativesTest, OutsideADrawingFrameOrShortOfArgumentsNothingIsAppended) {
  struct TCase {
    const char* name;
    int minimum;
  };
  const TCase cases[] = {{"native_set", 4},      {"native_setText", 3}, {"native_drawLine", 4},
                         {"native_fillRect", 4}, {"_n_fillPolygon", 3}, {"_n_drawDxSprite", 8}};
  for (const TCase& c : cases) {
    // Every argument is the integer 1, even the text of native_setText, since the argument count
    // and the frame flag are what matters here.
    std::vector<TValue> args(static_cast<size_t>(c.minimum), IntValue(1));
    SetDrawingFrame(true);
    args.pop_back();
    TNativeInvocation shortCall(self_, args);
    shortCall.Call(Native(SpriteNatives(), c.name));
    args.push_back(IntValue(1));
    SetDrawingFrame(false);
    TNativeInvocation offFrame(self_, args);
    offFrame.Call(Native(SpriteNatives(), c.name));
    // One check covers both calls above, as neither may leave a sprite.
    EXPECT_EQ(FrameDrawList().Size(), 0u) << c.name;
    SetDrawingFrame(true);
    TNativeInvocation full(self_, args);
    full.Call(Native(SpriteNatives(), c.name));
    EXPECT_EQ(FrameDrawList().Size(), 1u) << c.name;
    FrameDrawList().Clear();
  }
  // The text box belongs to a drawing frame as well.
  EXPECT_EQ(gBoxes, (std::vector<std::string>{"SetText...3"}));
  // Font and polygon table are not tied to drawing.
  SetDrawingFrame(false);
  Call("_n_setFont", {I(5), I(1)});
  Call("_n_setPolygon", {I(3), I(7), I(8)});
  EXPECT_EQ(DrawingState().fontFace, "5");
  EXPECT_EQ(DrawingState().polygon[3].x, 7);
}

// The offset is subtracted, like a camera position: with (10, -5), x = 50 becomes 40 and y = 20
// becomes 25. Lines and rectangles have both corners moved, so their size is kept.
TEST_F(SpriteNativesTest, TheDrawingOffsetMovesScreenDrawing) {
  Call("setAdjust", {I(10), I(-5)});
  Call("native_set", {I(0), I(50), I(20), I(0)});
  Call("native_drawLine", {I(10), I(10), I(20), I(30)});
  Call("native_fillRect", {I(0), I(0), I(1), I(1)});
  Call("_n_fillPolygon", {I(100), I(100), I(0)});
  Call("_n_drawDxSprite", {I(10), I(0), I(0), I(0), I(0), I(0), I(255), I(1)});
  Call("setAdjust", {I(99)});  // too few: unchanged
  EXPECT_EQ(DrawingState().adjustX, 10);
  EXPECT_EQ(Sprite<TGrpSprite>(0).x, 40);
  EXPECT_EQ(Sprite<TGrpSprite>(0).y, 25);
  const auto& line = Sprite<TLineSprite>(1);
  EXPECT_EQ((std::vector<int>{line.x, line.y, line.x2, line.y2}),
            (std::vector<int>{0, 15, 10, 35}));
  const auto& rect = Sprite<TRectSprite>(2);
  EXPECT_EQ((std::vector<int>{rect.x, rect.y, rect.x2, rect.y2}),
            (std::vector<int>{-10, 5, -9, 6}));
  // For a polygon the offset goes into the sprite's position: 100 - 10 = 90 and 100 + 5 = 105.
  EXPECT_EQ(Sprite<TPolygonSprite>(3).x, 90);
  EXPECT_EQ(Sprite<TPolygonSprite>(3).y, 105);
  EXPECT_EQ(Sprite<TDxGrpSprite>(4).x, 0);
  // Offsets wrap as script integers do.
  Call("setAdjust", {I(INT32_MIN), I(0)});
  Call("native_set", {I(0), I(0), I(0), I(0)});
  // 0 - INT32_MIN is 2147483648, one more than an int32_t can hold, and wraps round to INT32_MIN
  // again.
  EXPECT_EQ(Sprite<TGrpSprite>(5).x, INT32_MIN);
}

TEST_F(SpriteNativesTest, PolygonsTakeAtMost99PointsOfTheTableAsItIsWhenDrawn) {
  // Slot i gets the point (i, -i), so a point in a sprite tells which slot it came from.
  for (int i = 0; i < 100; ++i) Call("_n_setPolygon", {I(i), I(i), I(-i)});
  Call("_n_setPolygon", {I(100), I(1), I(1)});  // outside the table: ignored
  Call("_n_setPolygon", {I(-1), I(1), I(1)});
  Call("_n_fillPolygon", {I(1000), I(2000), I(150), I(0x0000FF), I(2)});
  // Changes slot 0 after the first polygon was appended. That sprite must keep its old point, 1000
  // + 0, which shows that the points are copied when the native is called.
  Call("_n_setPolygon", {I(0), I(55), I(55)});
  // A negative count is taken as zero points, yet the sprite is still appended, with white as its
  // default colour.
  Call("_n_fillPolygon", {I(0), I(0), I(-3)});
  const auto& p = Sprite<TPolygonSprite>(0);
  ASSERT_EQ(p.points.size(), 99u);
  EXPECT_EQ(p.points[0].x, 1000);
  EXPECT_EQ(p.points[98].x, 1098);
  // The points in the sprite already include the position given in the call: slot 98 holds (98,
  // -98), so it ends up at (1098, 1902).
  EXPECT_EQ(p.points[98].y, 2000 - 98);
  EXPECT_EQ(p.color, 0x0000FFu);
  EXPECT_EQ(p.depth, 2);
  EXPECT_EQ(Sprite<TPolygonSprite>(1).points.size(), 0u);
  EXPECT_EQ(Sprite<TPolygonSprite>(1).color, kWhite);
}

TEST_F(SpriteNativesTest, PatternSizesAndTextExtentsAreAnswered) {
  EXPECT_EQ(Call("native_getPWidth", {I(0)}).AsInt(), 21);
  EXPECT_EQ(Call("native_getPHeight", {I(0)}).AsInt(), 3);
  EXPECT_EQ(Call("native_getPWidth", {I(1)}).AsInt(), 4);
  // Numbers without a pattern, above the range or negative, are answered with 0 and not with an
  // error.
  EXPECT_EQ(Call("native_getPHeight", {I(7)}).AsInt(), 0);
  EXPECT_EQ(Call("native_getPWidth", {I(-1)}).AsInt(), 0);
  EXPECT_EQ(Call("native_init", {}).AsInt(), 1);

  TValue text{};
  MakeStringValue("Wide text", text);
  EXPECT_EQ(Call("native_textExtent", {I(0), text, I(20)}).AsInt(), 0);  // no frame surface
  // Static, so that the lambda below can reach it without a capture.
  static std::unique_ptr<TSurface> frame;
  frame = TSurface::Create(50, 50);
  SetFrameSurfaceSource([] { return frame.get(); });
  // The first argument selects the answer: 0 for the width, 1 for the height.
  const int32_t width = Call("native_textExtent", {I(0), text, I(20)}).AsInt();
  const int32_t height = Call("native_textExtent", {I(1), text, I(20)}).AsInt();
  // The native leaves its font size set on the frame surface. TextExtent below therefore measures
  // at size 20, and must run before the call with size 8 changes it.
  EXPECT_EQ(frame->Font().size, 20);
  const TTextSize expected = TextExtent(*frame, "Wide text");
  EXPECT_EQ(width, expected.width);
  EXPECT_EQ(height, expected.height);
  EXPECT_GT(width, height);
  const int32_t small = Call("native_textExtent", {I(0), text, I(8)}).AsInt();
  EXPECT_LT(small, width);
  frame.reset();
}

TEST_F(SpriteNativesTest, ScaledPatternsRoundTheirDrawnSize) {
  // Scale 0.5 of the 21-wide pattern: Trunc(10.5 + 0.5) = 11 columns, and
  // with eight arguments the height takes the same factor: 3 * 0.5 -> 2 rows.
  Call("_n_drawDxSprite", {I(20), I(5), I(0), I(0), I(0), I(0), I(255), FloatValue(0.5f)});
  auto target = TSurface::Create(40, 10);
  FrameDrawList().DrawAll(*target);
  int columns = 0, rows = 0;
  // Row 5 and column 20 pass through the sprite's centre, so both counts cross it. Each comparison
  // adds 1 for a red pixel.
  for (int x = 0; x < 40; ++x) columns += target->GetPixel(x, 5) == 0xFF0000;
  for (int y = 0; y < 10; ++y) rows += target->GetPixel(20, y) == 0xFF0000;
  EXPECT_EQ(columns, 11);
  EXPECT_EQ(rows, 2);
}

TEST_F(SpriteNativesTest, ADrawnFrameHasExactPixels) {
  // Depth 5 lies behind depth -3; pattern 1 (green 4 x 2) centred on (4, 2),
  // its frame colour black is transparent.
  Call("native_fillRect", {I(0), I(0), I(8), I(5), I(0x0000FF), I(5)});   // red
  Call("native_drawLine", {I(0), I(4), I(8), I(4), I(0xFF0000), I(-3)});  // blue, end left out
  // Centred on (4, 2), the pattern starts at 4 - 2 = 2 and 2 - 1 = 1, and so covers columns 2 to 5
  // of rows 1 and 2. Depth 0 puts it between the rectangle and the line.
  Call("native_set", {I(0), I(4), I(2), I(1), I(0), I(0)});
  // With the default white it would wipe out red and green pixels in columns 4 and 5 if it were
  // drawn, so the picture below would show it.
  Call("native_fillRect", {I(6), I(0), I(4), I(3)});  // reversed corners: nothing drawn
  // The reversed rectangle still hit-tests as its normalised corners.
  EXPECT_EQ(FrameDrawList().At(3).GetBounds(nullptr), (TRect{4, 0, 6, 3}));
  // One column wider than the shapes, so that column 8 shows whether right edges and line ends are
  // really left out.
  auto target = TSurface::Create(9, 5);
  target->Fill(kWhite);
  FrameDrawList().DrawAll(*target);
  const std::map<char, uint32_t> colours{
      {'.', kWhite}, {'r', 0xFF0000}, {'g', 0x00FF00}, {'b', 0x0000FF}};
  EXPECT_EQ(ArtFromSurface(*target, colours), (std::vector<std::string>{
                                                  "rrrrrrrr.",
                                                  "rrggggrr.",
                                                  "rrggggrr.",
                                                  "rrrrrrrr.",
                                                  "bbbbbbbb.",
                                              }));
}

// An owner must stay alive as long as a sprite in the list names it. Each of the two sprites adds
// one reference, and clearing the list gives both back.
TEST_F(SpriteNativesTest, SpritesHoldTheirOwnerUntilTheListIsCleared) {
  TfObject* self = ObjectOf(self_);
  const int32_t before = self->refcount;
  Call("native_set", {I(0), I(0), I(0), I(0)});
  Call("native_drawLine", {I(0), I(0), I(1), I(1)});
  EXPECT_EQ(self->refcount, before + 2);
  // The collector's roots reach owners through the draw list.
  self->marks = 0;
  MarkDrawListOwners();
  EXPECT_GT(self->marks, 0);
  self->marks = 0;
  // The receiver is named once in the answer, although two sprites in the list belong to it.
  EXPECT_EQ(FrameDrawList().HitTest({0, 0, 1, 1}, nullptr), std::vector<TSpriteOwner>{Self()});
  FrameDrawList().Clear();
  EXPECT_EQ(self->refcount, before);

  // An owner destroyed while its sprite lives (a stopped page) is not
  // touched when the sprite goes.
  TValue other = NullValue();
  SetObject(other, NewInstance(&cls_));
  {
    TNativeInvocation call(other, {I(0), I(0), I(0), I(0)});
    call.Call(Native(SpriteNatives(), "native_set"));
  }
  // The pointer is taken while the value still leads to the object, as it is needed after the
  // value has been cleared.
  TfObject* o = ObjectOf(other);
  ClearValue(other);
  DestroyInstance(o);
  // The sprite still carries the destroyed object's handle, but validating it gives null. That is
  // how the list can tell that there is nothing left to release.
  EXPECT_EQ(ValidatedObject(FrameDrawList().At(0).Owner()), nullptr);
  FrameDrawList().Clear();
  EXPECT_EQ(ValidatedObject(o->Handle()), nullptr);
}

TEST_F(SpriteNativesTest, MapNativesDrawOnTheMapSurfaceWhenThereIsOne) {
  // Without a map surface (the usual case) both do nothing.
  Call("_n_drawMapSprite", {I(0), I(0), I(10), I(10)});
  Call("_n_drawChip", {I(0), I(0), I(1)});
  EXPECT_EQ(FrameDrawList().Size(), 0u);

  auto map = TSurface::Create(8, 4);
  map->Fill(0x0000FF);
  // A raw pointer to a local surface, which is why it is set back to null at the end of the test.
  DrawingState().mapSurface = map.get();
  Call("setAdjust", {I(3), I(3)});
  // Pattern 1 is 4 x 2, so it fills columns 1 to 4 of rows 1 and 2. The pixels just outside, (0,
  // 1) and (5, 2), keep the map's colour.
  Call("_n_drawChip", {I(1), I(1), I(1)});  // top left at (1, 1), offset not used
  EXPECT_EQ(map->GetPixel(0, 1), 0x0000FFu);
  EXPECT_EQ(map->GetPixel(1, 1), 0x00FF00u);
  EXPECT_EQ(map->GetPixel(4, 2), 0x00FF00u);
  EXPECT_EQ(map->GetPixel(5, 2), 0x0000FFu);
  Call("_n_drawChip", {I(0), I(0), I(99)});  // no such pattern
  Call("_n_drawMapSprite", {I(2), I(1), I(8), I(4)});
  Call("_n_drawMapSprite", {I(0), I(0), I(8), I(4), I(-1)});
  // Just the two map sprites are listed: a chip is painted straight onto the map surface and adds
  // no sprite, and an unknown pattern adds nothing either.
  ASSERT_EQ(FrameDrawList().Size(), 2u);
  const auto& m = Sprite<TMapSprite>(0);
  // Unlike the other drawing natives, this one leaves its sprite without an owner.
  EXPECT_EQ(m.Owner(), 0u);
  EXPECT_EQ((std::vector<int>{m.x, m.y, m.scrollX, m.scrollY, m.mapWidth, m.viewWidth, m.mapHeight,
                              m.viewHeight, m.depth}),
            (std::vector<int>{0, 0, 2, 1, 8, 8, 4, 4, 10}));
  EXPECT_EQ(Sprite<TMapSprite>(1).depth, -1);
  // The map sprites go before the surface they show is destroyed at the end of the test.
  FrameDrawList().Clear();
  DrawingState().mapSurface = nullptr;
}

}  // namespace
}  // namespace lumov::testing
