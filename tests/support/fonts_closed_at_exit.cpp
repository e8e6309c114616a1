// Text a test draws, in a window or on a surface, opens fonts (and
// fontconfig's configuration); they are closed when the tests end, so the leak
// check sees only what a test itself left behind. Linked as an object into
// every test program that draws text.
#include <gtest/gtest.h>

#include "platform/fonts/text_render.h"

namespace lumov {
namespace {

class TFontsClosedAtExit : public ::testing::Environment {
 public:
  void TearDown() override { CloseFonts(); }
};
[[maybe_unused]] ::testing::Environment* const fontsClosed =
    ::testing::AddGlobalTestEnvironment(new TFontsClosedAtExit);

}  // namespace
}  // namespace lumov
