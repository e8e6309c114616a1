/*
 * Checks two helpers that undo something when a scope ends, by normal exit or by an exception.
 */
#include "platform/core/scope_guard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace lumov {
namespace {

TEST(ScopeGuard, UndoesOnReturnAndOnExceptionButNotWhenDismissed) {
  int undone = 0;
  {
    TScopeGuard guard([&] { ++undone; });
  }
  EXPECT_EQ(undone, 1);
  EXPECT_THROW(
      {
        TScopeGuard guard([&] { ++undone; });
        throw std::runtime_error("stop");
      },
      std::runtime_error);
  EXPECT_EQ(undone, 2);
  {
    TScopeGuard guard([&] { ++undone; });
    // After Dismiss the action no longer runs, so the count stays at 2.
    guard.Dismiss();
  }
  EXPECT_EQ(undone, 2);
}

TEST(ScopedValue, GivesBackTheEarlierValueEvenWhenNested) {
  std::string setting = "outer";
  EXPECT_THROW(
      {
        TScopedValue<std::string> first(setting, "first");
        EXPECT_EQ(setting, "first");
        TScopedValue<std::string> second(setting, "second");
        EXPECT_EQ(setting, "second");
        throw std::runtime_error("stop");
      },
      std::runtime_error);
  // Unwinding destroys the inner object first: it restores "first", then the outer one restores
  // "outer".
  EXPECT_EQ(setting, "outer");
}

}  // namespace
}  // namespace lumov
