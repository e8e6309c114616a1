/*
 * Checks the box that ActivateAboutBox builds from the callbacks given to SetAboutSources, and the
 * two numbers it shows. Those numbers come from the shared random generator, so an activation also
 * changes what later draws give. The fixture therefore saves the generator's state before a test
 * and puts it back afterwards.
 */
#include "host/ui/about_box.h"

#include <gtest/gtest.h>

#include "runtime/lib/random_generator.h"

namespace lumov {
namespace {

int32_t projectPrint = 0x1234567;

class AboutBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = SharedRandom().State();
    // Names other than the title come back in angle brackets, so a field filled from the wrong
    // parameter would show.
    SetAboutSources({[](std::string_view name) {
                       return name == "title" ? std::string("Game") : "<" + std::string(name) + ">";
                     },
                     [] { return projectPrint; }, [] { return int32_t{-5}; }, nullptr});
  }
  void TearDown() override {
    SharedRandom().SetState(saved_);
    SetAboutSources({});
  }
  uint32_t saved_ = 0;
};

TEST_F(AboutBoxTest, ShowsTheProjectsParametersAndTheSystemTitle) {
  TAboutBox box = ActivateAboutBox();
  EXPECT_EQ(box.title, "Game");
  EXPECT_EQ(box.version, "<version>");
  EXPECT_EQ(box.author, "<author>");
  EXPECT_EQ(box.mail, "<mail>");
  EXPECT_EQ(box.web, "<web>");
  EXPECT_EQ(box.cond, "<cond>");
  EXPECT_EQ(box.labelTitle, "Lumov System ver 1.22");
  EXPECT_FALSE(box.banner);
}

TEST_F(AboutBoxTest, TheNumbersAreTheFifthDrawAfterSeedingWithTheFingerprint) {
  TRandomGenerator expected;
  expected.SetState(static_cast<uint32_t>(projectPrint) ^ kRandomSeedConstant);
  for (int i = 0; i < 4; ++i) expected.Draw();
  uint32_t fifth = expected.Draw();
  TAboutBox first = ActivateAboutBox();
  EXPECT_EQ(first.appId, std::to_string(fifth));
  // The kernel's number is drawn last, so rnd continues from its fifth draw.
  uint32_t after = SharedRandom().State();
  // A draw returns the generator's new state, so the state left behind is the last number shown.
  EXPECT_EQ(std::to_string(after), first.kernelId);
  TAboutBox second = ActivateAboutBox();
  EXPECT_EQ(second.appId, first.appId);
  EXPECT_EQ(second.kernelId, first.kernelId);
  EXPECT_NE(first.appId, first.kernelId);
}

TEST_F(AboutBoxTest, ShowingTheBoxChangesTheSequenceRndContinuesWith) {
  SharedRandom().Seed(42);
  // A copy, so it keeps the sequence as it was before the box appeared.
  TRandomGenerator untouched = SharedRandom();
  ActivateAboutBox();
  EXPECT_NE(SharedRandom().Draw(), untouched.Draw());
}

TEST_F(AboutBoxTest, WithoutSourcesTheBoxIsEmptyButStillNumbered) {
  SetAboutSources({});
  TAboutBox box = ActivateAboutBox();
  EXPECT_EQ(box.title, "");
  // Both fingerprints count as 0 here, so the two numbers coincide.
  EXPECT_EQ(box.appId, std::to_string(DisplayNumber(0)));
  EXPECT_EQ(box.appId, box.kernelId);
}

}  // namespace
}  // namespace lumov
