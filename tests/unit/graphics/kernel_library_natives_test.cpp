// The kernel library's Sprite, Panel and JoyStick classes with their natives
// bound, driven by compiled scripts as a game drives them.
#include <gtest/gtest.h>

#include <filesystem>

#include "frontend/compile_driver.h"
#include "graphics/drawing_state.h"
#include "graphics/frame_draw_list.h"
#include "graphics/graphics_natives.h"
#include "graphics/pattern.h"
#include "graphics/pattern_resource.h"
#include "platform/fs/host_fs.h"
#include "render/canvas.h"
#include "resources/classes/class_resource.h"
#include "resources/files/file_sandbox.h"
#include "resources/tree/resource.h"
#include "runtime/lib/array_natives.h"
#include "runtime/lib/object_natives.h"
#include "runtime/lib/string_natives.h"
#include "runtime/vm/console_port.h"
#include "runtime/vm/string_object.h"
#include "support/booted_kernel_test.h"
#include "support/test_host.h"
#include "unit/render/render_test_support.h"

namespace lumov::testing {
namespace {

std::vector<std::string> gPrints;
std::vector<std::string> gConsole;

class TOneStick : public TJoystickSource {
 public:
  bool Read(int32_t id, TJoystickReading& r) override {
    if (id != 0) return false;
    r = {0, 65535, 0, 0b100};
    return true;
  }
};

class KernelLibraryTest : public BootedKernelTest {
 protected:
  // The kernel library of the source tree, compiled once, with the natives
  // these scripts use bound.
  static void SetUpTestSuite() {
    InstallGraphicsKernelHooks();
    UseTestHost().onLine = [](std::string_view t) { gConsole.emplace_back(t); };
    UseTestHost().onPrint = [](std::string_view t) { gPrints.emplace_back(t); };
    const std::string home = KernelPathFromHost(
        std::filesystem::weakly_canonical(std::string(LUMOV_TEST_DATA) + "/..").string());
    SetPatternHomeDir(home);
    root_ = BootKernelLibrary(home, {&ArrayNatives(), &ObjectNatives(), &SpriteObjectNatives(),
                                     &StringNatives(), &SpriteNatives(), &JoystickNatives(),
                                     &PanelNatives(), &MouseManagerNatives()})
                .release();
  }
  static void TearDownTestSuite() {
    SetRootResource(nullptr);
    SetStringClass(nullptr);
    SetArrayClass(nullptr);
    SetObjectClass(nullptr);
    ResetTestHost();
    SetResourceBaseDir("");
    SetPatternHomeDir("");
    // The tree is left to the end of the process: instances of its classes
    // may still be counted by the interpreter's caches.
  }
  void SetUp() override {
    gPrints.clear();
    gConsole.clear();
    FrameDrawList().Clear();
    PatternList().Truncate(0);
    DrawingState() = TDrawingState{};
    SetDrawingFrame(true);
  }
  void TearDown() override {
    FrameDrawList().Clear();
    PatternList().Truncate(0);
    DrawingState() = TDrawingState{};
    SetDrawingFrame(false);
    SetJoystickSource(nullptr);
    ResetJoysticks();
  }

  // Compiles a class of the given source into the classes list and runs its
  // main program on a new object; answers the process status.
  int Run(const std::string& name, const std::string& source) {
    auto* classes = root_->FindChild("classes");
    auto* cls = static_cast<TRTTI*>(classes->Add(std::make_unique<TRTTI>(name)));
    sources_.push_back(source);
    if (CompileClass(*cls, sources_.back(), true) != 0 || !cls->compiled) {
      ADD_FAILURE() << name << " does not compile: "
                    << (gConsole.empty() ? std::string() : gConsole.back());
      return -1;
    }
    return RunMainOn(self_, cls);
  }

  static TResource* root_;
  std::vector<std::string> sources_;
  TValue self_ = NullValue();
};

TResource* KernelLibraryTest::root_ = nullptr;

// Pattern 0: 3 x 2 blue, framed in black.
void AddBluePattern() {
  auto rects = std::make_shared<TPatRects>();
  rects->surface = TSurface::Create(8, 6);
  rects->surface->Fill(0xFFFFFF);
  FillRect(*rects->surface, {1, 1, 6, 5}, 0);
  FillRect(*rects->surface, {2, 2, 5, 4}, 0x0000FF);
  CutPatterns(*rects->surface, rects->elems);
  PatternList().Add(rects);
}

// A sprite that draws itself, shapes, and a second sprite.
const std::string kPainter = R"(
extends classes.scr.Sprite;
x = 2;
y = 1;
p = 0;
f = 0;
zOrder = -1;
draw();
fillRect(0, 0, 10, 4, 255, 5);
drawLine(0, 3, 10, 3, 65280);
setPolygonPoint(0, 0, 0);
setPolygonPoint(1, 2, 0);
setPolygonPoint(2, 0, 2);
setAdjust(-7, 0);
fillPolygon(0, 0, 3, 16711680, 1);
setAdjust(0, 0);
s = new Sprite(8, 1, 0);
s.zOrder = -2;
s.draw();
)";

TEST_F(KernelLibraryTest, SpritesDrawAFrameThroughTheLibrarysMethods) {
  AddBluePattern();
  ASSERT_EQ(Run("Painter", kPainter + R"(
drawText(0, 0, "hi");
print(patternWidth(0) + "x" + patternHeight(0) + "," + patternWidth(5));
)"),
            0);
  EXPECT_EQ(gPrints, std::vector<std::string>{"3x2,0"});
  ASSERT_EQ(FrameDrawList().Size(), 6u);
  const TSpriteOwner self = self_.payload;
  EXPECT_EQ(FrameDrawList().At(0).Owner(), self);
  EXPECT_NE(FrameDrawList().At(4).Owner(), self);  // s drew it
  EXPECT_NE(FrameDrawList().At(4).Owner(), 0u);
  const auto& text = dynamic_cast<const TTxtSprite&>(FrameDrawList().At(5));
  EXPECT_EQ(text.text, "hi");
  EXPECT_EQ(text.color, 0xFFFFFFu);  // a missing colour is white
  EXPECT_EQ(text.size, 12);
  FrameDrawList().Clear();

  // The same without the text, drawn.
  ASSERT_EQ(Run("Painter2", kPainter), 0);
  auto frame = TSurface::Create(11, 4);
  frame->Fill(0xFFFFFF);
  FrameDrawList().DrawAll(*frame);
  // Back to front: the red rectangle (5), the blue triangle at x 7 (1), the
  // green line (0), the 3 x 2 pattern centred on (2, 1) (-1) and on (8, 1)
  // (-2).
  EXPECT_EQ(
      ArtFromSurface(*frame, {{'.', 0xFFFFFF}, {'r', 0xFF0000}, {'g', 0x00FF00}, {'b', 0x0000FF}}),
      (std::vector<std::string>{
          "rbbbrrrbbb.",
          "rbbbrrrbbb.",
          "rrrrrrrbrr.",
          "gggggggggg.",
      }));
}

TEST_F(KernelLibraryTest, PanelsAreDrawnShownSavedAndLoadedByScripts) {
  const std::string page = ScratchDir("library-panels");
  SetResourceBaseDir(KernelPathFromHost(page));
  SetCurrentPageFolder(KernelPathFromHost(page));
  SetDrawingFrame(false);  // showing a panel does not need a drawing frame
  ASSERT_EQ(Run("Tiles", R"(
extends classes.lang.Object;
pn = new Panel(8, 4);
pn.fillRect(0, 0, 4, 4, 255);
pn.setTarget(this);
pn.drawView(1, 0, 2, 0, 6, 4, 3);
print(pn.getWidth() + "," + pn.getHeight() + "," + pn.getPixel(0, 0));
pn.resize(40);
print(pn.getWidth() + "," + pn.getHeight() + "," + pn.getPixel(3, 3));
print(pn.save("tiles.bmp"));
q = new Panel(1, 1);
print(q.load("Tiles.bmp") + "," + q.getWidth());
print(q.load("none.bmp") + "," + q.getWidth());
pn.free();
q.free();
print(q.getWidth());
)"),
            0);
  ASSERT_EQ(gPrints.size(), 6u);
  EXPECT_EQ(gPrints[0], "8,4,255");
  EXPECT_EQ(gPrints[1], "64,32,255");
  EXPECT_EQ(gPrints[2], "1");
  EXPECT_EQ(gPrints[3], "1,64");
  EXPECT_EQ(gPrints[4], "0,64");
  ASSERT_EQ(FrameDrawList().Size(), 1u);
  EXPECT_EQ(FrameDrawList().At(0).Owner(), self_.payload);
  // The view of six columns from column 2 of the 8-wide panel (red, red,
  // then black, the colour key) still shows after the panel was grown and
  // freed.
  auto frame = TSurface::Create(8, 1);
  frame->Fill(0xFFFFFF);
  FrameDrawList().DrawAll(*frame);
  EXPECT_EQ(ArtFromSurface(*frame, {{'.', 0xFFFFFF}, {'r', 0xFF0000}, {'k', 0}}),
            std::vector<std::string>{".rr....."});  // black is the colour key
  EXPECT_TRUE(std::filesystem::exists(page + "/files/tiles.bmp"));
}

TEST_F(KernelLibraryTest, JoysticksAndForgedHandlesFromScripts) {
  static TOneStick stick;
  SetJoystickSource(&stick);
  ASSERT_EQ(Run("Player", R"(
extends classes.lang.Object;
j = new JoyStick();
print(j.left() + "," + j.left() + "," + j.down() + "," + j.button(2) + "," + j.button(34));
k = new JoyStick(1);
print(k.getX() + "," + k.getY() + "," + k.down());
pn = new Panel(4, 4);
pn._p = 12345;
pn.fillRect(0, 0, 1, 1, 0);
print(pn.getWidth());
pn._p = TObject(8);
pn.free();
)"),
            0);
  ASSERT_EQ(gPrints.size(), 3u);
  EXPECT_EQ(gPrints[0], "1,2,1,1,2");
  // Joystick 1 cannot be read: the last reading (joystick 0's) answers.
  EXPECT_EQ(gPrints[1], "0,65535,0");
  EXPECT_NE(gPrints[2].find("Panel"), std::string::npos);  // nothing answered: the receiver
}

}  // namespace
}  // namespace lumov::testing
