// Ranking submission: the address with its encoded query and identification
// value, the opening allowance, and what a refused opening leaves.
#include "platform/core/clock.h"
#include "unit/resources/files/file_kernel_fixture.h"

namespace lumov::testing {
namespace {

// Addresses handed to the browser opener, oldest first. The vector outlives a single test, so
// SetUp empties it.
std::vector<std::string> opened;

// Runs scripts against the ranking functions with a recording opener in place of a browser. With
// the virtual clock on, time passes only through AdvanceVirtualClock, which lets the tests cross
// the one-minute allowance without waiting.
class RankingTest : public KernelLibraryTest {
 protected:
  void SetUp() override {
    KernelLibraryTest::SetUp();
    opened.clear();
    SetVirtualClock(true);
    ResetRanking();
    SetBrowserOpener([](std::string_view address) {
      opened.emplace_back(address);
      return true;
    });
  }
  void TearDown() override {
    SetVirtualClock(false);
    KernelLibraryTest::TearDown();
  }
};

// Entry names are matched ignoring case: setting "NAME" replaces the value of "name" but keeps its
// first spelling and its place before "score".
TEST_F(RankingTest, TheQueryCarriesEveryEntryEncodedAndTheIdentification) {
  SetProjectFingerprint(0x1234);
  SetKernelFingerprint(0xABCD0001);
  ASSERT_EQ(Run("r = new Ranking(); r.setParam(\"name\", \"A&B=C\"); r.setParam(\"score\", 10);"
                "r.setParam(\"NAME\", \"ann lee\"); r.openBrowser(\"http://rank.example/add\");"),
            0);
  ASSERT_EQ(opened.size(), 1u);
  // The identification is computed from the plain values, "ann lee" and not "ann%20lee", with the
  // two fingerprints set above.
  uint16_t id = RankingIdentification({{"name", "ann lee"}, {"score", "10"}}, 0x1234, 0xABCD0001);
  EXPECT_EQ(opened[0], "http://rank.example/add?name=ann%20lee&score=10&ID=" + std::to_string(id));
  // The entries were used up.
  EXPECT_TRUE(RankingParams().empty());
}

// The entry's name tries to smuggle in an ID of its own, and its value holds line breaks, a quote
// and other special characters. In the address part "%zz" is no valid escape, so its percent sign
// becomes "%25", while the valid "%41" is left alone.
TEST_F(RankingTest, NoValueCanAddAParameterOrBreakOutOfTheAddress) {
  ASSERT_EQ(Run("r = new Ranking(); r.setParam(\"k&ID=1\", \"v\\r\\n?#\\\"<>\");"
                "r.openBrowser(\"http://h.example/a b\\\"c%zz%41\");"),
            0);
  ASSERT_EQ(opened.size(), 1u);
  const std::string& a = opened[0];
  EXPECT_TRUE(
      a.starts_with("http://h.example/a%20b%22c%25zz%41?k%26ID%3D1=v%0D%0A%3F%23%22%3C%3E&ID="))
      << a;
  // First and last match agree, so there is one "ID=" only; the one inside the name became
  // "ID%3D".
  EXPECT_EQ(a.find("ID="), a.rfind("ID="));
  for (char c : a) EXPECT_TRUE(c > ' ' && c < 0x7F) << a;
}

TEST_F(RankingTest, TheIdentificationDependsOnEveryLineAndBothFingerprints) {
  TRankingParams params = {{"name", "ann"}, {"score", "10"}};
  uint16_t base = RankingIdentification(params, 1, 2);
  EXPECT_EQ(RankingIdentification(params, 1, 2), base);
  EXPECT_NE(RankingIdentification({{"name", "ann"}, {"score", "11"}}, 1, 2), base);
  EXPECT_NE(RankingIdentification(params, 3, 2), base);
  EXPECT_NE(RankingIdentification(params, 1, 4), base);
  // With no entries the value is 0 even though the fingerprints are not.
  EXPECT_EQ(RankingIdentification({}, 1, 2), 0);
}

TEST_F(RankingTest, OnlyPlainHttpAddressesAreOpened) {
  for (const char* url :
       {"https://x.example/", "HTTP://x.example/", "ftp://x", "javascript:alert(1)", "-http://x"}) {
    output_ = {};
    ASSERT_EQ(Run(std::string("r = new Ranking(); r.setParam(\"a\", 1); r.openBrowser(\"") + url +
                  "\");"),
              0);
    EXPECT_EQ(output_.shown, std::vector<std::string>{"URL must start with http://"}) << url;
    // A refused opening leaves the entries in place.
    EXPECT_EQ(RankingParams().size(), 1u);
    // Entries outlive both the Ranking object and the script that set them, so each round clears
    // them for the next.
    Run("r = new Ranking(); r.clearParam();");
  }
  EXPECT_TRUE(opened.empty());
}

// The seventh opening in a row is refused. At 59 seconds there is still no allowance, and at 61
// all six are back at once, which gives 6 + 6 = 12.
TEST_F(RankingTest, SixOpeningsAMinuteAndAFullAllowanceAfterwards) {
  for (int i = 0; i < 7; ++i) {
    Run("r = new Ranking(); r.setParam(\"n\", " + std::to_string(i) +
        "); r.openBrowser(\"http://x.example/\");");
  }
  EXPECT_EQ(opened.size(), 6u);
  EXPECT_EQ(output_.shown,
            std::vector<std::string>{"Web Browser cannot be opened more than 6 times/min."});
  EXPECT_EQ(RankingParams().size(), 1u);  // the seventh kept its entry
  AdvanceVirtualClock(std::chrono::seconds(59));
  Run("r = new Ranking(); r.openBrowser(\"http://x.example/\");");
  EXPECT_EQ(opened.size(), 6u);
  AdvanceVirtualClock(std::chrono::seconds(2));
  for (int i = 0; i < 7; ++i) Run("r = new Ranking(); r.openBrowser(\"http://x.example/\");");
  EXPECT_EQ(opened.size(), 12u);
}

// Two openings leave four. After 21 seconds the allowance is full again, so six of the seven tries
// succeed and the total is 2 + 6 = 8. A partly used allowance thus refills sooner than an empty
// one.
TEST_F(RankingTest, AfterTwoOpeningsTwentyOneSecondsRefill) {
  for (int i = 0; i < 2; ++i) Run("r = new Ranking(); r.openBrowser(\"http://x.example/\");");
  AdvanceVirtualClock(std::chrono::seconds(21));
  for (int i = 0; i < 7; ++i) Run("r = new Ranking(); r.openBrowser(\"http://x.example/\");");
  EXPECT_EQ(opened.size(), 8u);
}

// Without an opener the script still succeeds and the address is printed. Only its start is
// compared, as the ID value is not fixed here.
TEST_F(RankingTest, WithoutAnOpenerTheAddressGoesToTheConsole) {
  SetBrowserOpener(nullptr);
  ASSERT_EQ(Run("r = new Ranking(); r.setParam(\"s\", 1); r.openBrowser(\"http://x.example/\");"),
            0);
  ASSERT_EQ(output_.console.size(), 1u);
  EXPECT_TRUE(output_.console[0].starts_with("Web Browser: http://x.example/?s=1&ID="));
}

}  // namespace
}  // namespace lumov::testing
