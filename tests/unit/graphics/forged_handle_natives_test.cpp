// Every graphics native, called with every argument count and with values a
// script can forge (numbers as handles, stale and foreign host handles,
// extreme integers and reals), must neither crash nor hang; drawing what they
// appended must not either.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "graphics/drawing_state.h"
#include "graphics/frame_draw_list.h"
#include "graphics/graphics_natives.h"
#include "graphics/pattern.h"
#include "platform/fs/host_fs.h"
#include "resources/tree/resource.h"
#include "runtime/vm/host_list.h"
#include "runtime/vm/instance_pool.h"
#include "runtime/vm/native_invoke.h"
#include "support/test_host.h"
#include "unit/render/render_test_support.h"
#include "unit/runtime/vm/test_classes.h"

namespace lumov::testing {
namespace {

TEST(ForgedHandleNatives, NoNativeCrashesOnForgedOrExtremeArguments) {
  TStringClassScope strings;
  TTestClass cls("Forger", {"target"});
  TValue self = NullValue();
  SetObject(self, NewInstance(&cls));
  TResourceList root;
  root.Add(std::make_unique<TResourceList>())->SetName("usrglobal");
  SetRootResource(&root);
  SetResourceBaseDir(KernelPathFromHost(ScratchDir("forged-natives")));
  InstallGraphicsKernelHooks();
  SetDrawingFrame(true);
  UseTestHost().onLine = [](std::string_view) {};  // "SetText..." lines
  auto map = TSurface::Create(16, 16);
  DrawingState().mapSurface = map.get();
  // One real pattern, so pattern numbers 0 and up reach real pictures too.
  auto rects = std::make_shared<TPatRects>();
  rects->surface = TSurface::Create(8, 8);
  rects->surface->Fill(0xFFFFFF);
  rects->elems.push_back({1, 1, 7, 7, 0});
  PatternList().Add(rects);

  TList foreign;  // a live host object of another kind
  TValue stale = NullValue();
  for (const auto& e : PanelNatives()) {
    if (std::string(e.name) == "_n_init") {
      TNativeInvocation call(self, {IntValue(4), IntValue(4)});
      stale = call.Call(e.routine);
    }
  }
  ASSERT_EQ(stale.tag, tvNative);
  TValue text{};
  MakeStringValue("forged", text);
  const TValue values[] = {
      NullValue(),
      IntValue(0),
      IntValue(12345),
      IntValue(-1),
      IntValue(std::numeric_limits<int32_t>::min()),
      IntValue(std::numeric_limits<int32_t>::max()),
      FloatValue(std::numeric_limits<float>::quiet_NaN()),
      FloatValue(3e38f),
      FloatValue(-3e38f),
      NativeValue(0xDEADBEEF),
      NativeValue(foreign.Handle()),
      ErrorValue(3),
      UndefinedValue(0),
      text,
  };
  // The stale handle goes last: a live panel is freed by _n_free and then
  // stands for a stale one too.
  for (const auto& e : PanelNatives()) {
    if (std::string(e.name) == "_n_free") {
      TNativeInvocation call(self, {stale});
      call.Call(e.routine);
    }
  }

  const TNativeGroup* groups[] = {&SpriteNatives(), &SpriteObjectNatives(), &PanelNatives(),
                                  &JoystickNatives(), &MouseManagerNatives()};
  for (const TNativeGroup* group : groups) {
    for (const auto& e : *group) {
      for (int count = 0; count <= 13; ++count) {
        for (const TValue& v : values) {
          std::vector<TValue> args(static_cast<size_t>(count), v);
          TNativeInvocation call(self, args);
          EXPECT_NO_THROW(call.Call(e.routine)) << e.name << " " << count;
        }
        std::vector<TValue> args(static_cast<size_t>(count), stale);
        TNativeInvocation call(self, args);
        EXPECT_NO_THROW(call.Call(e.routine)) << e.name << " " << count;
      }
    }
  }
  // A live panel with everything else forged.
  for (const TValue& v : values) {
    TValue panel = NullValue();
    for (const auto& e : PanelNatives()) {
      if (std::string(e.name) == "_n_init") {
        TNativeInvocation call(self, {IntValue(4), IntValue(4)});
        panel = call.Call(e.routine);
      }
    }
    ASSERT_EQ(panel.tag, tvNative);
    for (const auto& e : PanelNatives()) {
      const std::string name = e.name;
      if (name == "_n_free" || name == "_n_resize" || name == "_n_load") continue;
      std::vector<TValue> args(13, v);
      args[0] = panel;
      args[5] = panel;  // _n_copyRect's source
      TNativeInvocation call(self, args);
      EXPECT_NO_THROW(call.Call(e.routine)) << name;
    }
    for (const auto& e : PanelNatives()) {
      if (std::string(e.name) == "_n_free") {
        TNativeInvocation call(self, {panel});
        call.Call(e.routine);
      }
    }
  }

  EXPECT_GT(FrameDrawList().Size(), 0u);
  auto frame = TSurface::Create(64, 48);
  FrameDrawList().DrawAll(*frame);
  FrameDrawList().HitTest({0, 0, 1, 1}, frame.get());
  FrameDrawList().Clear();

  DrawingState() = TDrawingState{};
  PatternList().Truncate(0);
  SetDrawingFrame(false);
  ResetTestHost();
  SetRootResource(nullptr);
  SetResourceBaseDir("");
  SetNull(self);
}

}  // namespace
}  // namespace lumov::testing
