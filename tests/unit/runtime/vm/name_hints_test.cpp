// The names a hint suggests: exactly one edit away, letter case ignored, and
// only when a single name is that close.
#include "runtime/vm/name_hints.h"

#include <gtest/gtest.h>

namespace lumov {
namespace {

TEST(NameHints, OneEditIsALetterAddedLeftOutChangedOrTwoNeighboursSwapped) {
  struct TCase {
    const char* a;
    const char* b;
    bool near;
  };
  const TCase cases[] = {
      {"addScor", "addScore", true},
      {"addScoore", "addScore", true},
      {"addScare", "addScore", true},
      {"adSdcore", "addScore", true},
      {"ADDSCOR", "addScore", true},
      {"addScore", "addscore", false},  // the same name
      {"adScor", "addScore", false},
      {"", "a", true},
      {"ab", "ba", true},
      {"abc", "cab", false},
      {"$hdu", "$hud", true},
      {"x", "yz", false},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(OneEditApart(c.a, c.b), c.near) << c.a << " " << c.b;
    EXPECT_EQ(OneEditApart(c.b, c.a), c.near) << c.b << " " << c.a;
  }
}

TEST(NameHints, OnlyASingleCloseNameIsSuggested) {
  EXPECT_EQ(NearestName("addScor", {"action", "addScore", "draw"}), "addScore");
  EXPECT_EQ(NearestName("cat", {"bat", "hat"}), "");
  // Two spellings of one name are one name.
  EXPECT_EQ(NearestName("scor", {"score", "Score"}), "score");
  EXPECT_EQ(NearestName("zzz", {"score"}), "");
}

}  // namespace
}  // namespace lumov
