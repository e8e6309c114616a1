// The golden images' update switch: LUMOV_UPDATE_GOLDEN=1 writes them anew
// on a developer's machine, but a run with CI set refuses it and fails, so a
// CI that sets the switch by mistake does not pass on pictures it just wrote.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "render/surface.h"
#include "unit/render/render_test_support.h"

namespace lumov::testing {
namespace {

// Sets an environment variable for the test's length, restoring it after.
class TEnvironmentValue {
 public:
  TEnvironmentValue(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~TEnvironmentValue() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  TEnvironmentValue(const TEnvironmentValue&) = delete;
  TEnvironmentValue& operator=(const TEnvironmentValue&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(GoldenImages, AnUpdateIsRefusedWhenCIIsSet) {
  TEnvironmentValue update("LUMOV_UPDATE_GOLDEN", "1");
  TEnvironmentValue ci("CI", "true");
  auto surface = TSurface::Create(2, 2);
  const std::string name = "never-written-by-an-update";
  const std::filesystem::path golden =
      std::filesystem::path(LUMOV_TEST_DATA) / "unit/render/golden" / (name + ".png");
  EXPECT_NONFATAL_FAILURE(ExpectMatchesGolden(*surface, name),
                          "LUMOV_UPDATE_GOLDEN is refused when CI is set");
  EXPECT_FALSE(std::filesystem::exists(golden));
}

}  // namespace
}  // namespace lumov::testing
