// The kernel context: parts are made on first use, destroyed newest first
// when the kernel ends, and made afresh by the next use.
#include "platform/core/kernel_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumov {
namespace {

std::vector<std::string> events;

// Two parts of their own, in slots no kernel library code uses in this
// program; the second needs the first while it is made and while it goes.
struct TFirstPart {
  static constexpr TKernelSlot kKernelSlot = TKernelSlot::kRanking;
  TFirstPart() { events.push_back("make first"); }
  ~TFirstPart() { events.push_back("end first"); }
  int value = 0;
};

struct TSecondPart {
  static constexpr TKernelSlot kKernelSlot = TKernelSlot::kUiItemRects;
  TSecondPart() {
    KernelPart<TFirstPart>().value += 1;
    events.push_back("make second");
  }
  ~TSecondPart() {
    events.push_back("end second sees " + std::to_string(KernelPart<TFirstPart>().value));
  }
};

TEST(KernelContext, PartsAreMadeOnFirstUseAndEndNewestFirst) {
  EndKernel();
  events.clear();
  KernelPart<TSecondPart>();
  KernelPart<TSecondPart>();  // made once
  KernelPart<TFirstPart>().value = 41;
  EXPECT_EQ(events, (std::vector<std::string>{"make first", "make second"}));
  events.clear();
  const uint32_t generation = CurrentKernel().Generation();
  EndKernel();
  // The second part, made last, goes first and still finds the first one.
  EXPECT_EQ(events, (std::vector<std::string>{"end second sees 41", "end first"}));
  EXPECT_EQ(CurrentKernel().Generation(), generation + 1);
  events.clear();
  EXPECT_EQ(KernelPart<TFirstPart>().value, 0);  // fresh
  EXPECT_EQ(events, (std::vector<std::string>{"make first"}));
  EndKernel();
}

// A part whose destructor asks for the first part, made before it.
struct TThirdPart {
  static constexpr TKernelSlot kKernelSlot = TKernelSlot::kDialogs;
  ~TThirdPart() {
    events.push_back("end third sees " + std::to_string(KernelPart<TFirstPart>().value));
  }
};

TEST(KernelContext, APartAskedForAgainWhileTheKernelEndsIsMadeAfreshAndEndedToo) {
  EndKernel();
  KernelPart<TThirdPart>();
  KernelPart<TFirstPart>().value = 7;
  events.clear();
  EndKernel();
  EXPECT_EQ(events,
            (std::vector<std::string>{"end first", "make first", "end third sees 0", "end first"}));
  events.clear();
  KernelPart<TFirstPart>();
  EXPECT_EQ(events, (std::vector<std::string>{"make first"}));
  EndKernel();
}

// A part that names the first part's slot by mistake.
struct TClashingPart {
  static constexpr TKernelSlot kKernelSlot = TKernelSlot::kRanking;
};

TEST(KernelContext, TwoKindsOfPartInOneSlotEndTheProgramWithAMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        KernelPart<TFirstPart>();
        KernelPart<TClashingPart>();
      },
      "two kinds of kernel part name slot");
  EndKernel();
}

}  // namespace
}  // namespace lumov
