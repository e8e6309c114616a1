// The windows and the text the host tests draw open fonts (and fontconfig's
// configuration); they are closed when the tests end, so the leak check sees
// only what a test itself left behind.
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
