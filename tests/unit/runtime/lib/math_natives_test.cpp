#include "runtime/lib/math_natives.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "runtime/lib/object_natives.h"
#include "runtime/lib/random_generator.h"
#include "runtime/vm/console_port.h"
#include "runtime/vm/native_invoke.h"
#include "runtime/vm/runtime_error.h"
#include "support/test_host.h"
#include "unit/runtime/vm/test_classes.h"

namespace lumov::testing {
namespace {

TNativeRoutine Native(const char* name) {
  for (const auto& e : ObjectNatives()) {
    if (std::strcmp(e.name, name) == 0) return e.routine;
  }
  ADD_FAILURE() << "no native " << name;
  return nullptr;
}

const TValue kReceiver = IntValue(777);  // what a native that writes nothing answers

// At namespace scope so that the console handler, a lambda without captures, can append to it.
// SetUp empties it for each test.
std::vector<std::string> consoleLines;

class MathNativesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    consoleLines.clear();
    UseTestHost().onLine = [](std::string_view t) { consoleLines.emplace_back(t); };
    saved_ = SharedRandom().State();
  }
  void TearDown() override {
    ResetTestHost();
    SharedRandom().SetState(saved_);
  }

  // The answer with its tag: "int 3", "float 1.5", "null", "receiver".
  std::string Call(const char* name, std::initializer_list<TValue> args) {
    TNativeInvocation call(kReceiver, args);
    const TValue& r = call.Call(Native(name));
    // Must come before the tag checks, or an untouched receiver would read as "int 777". A native
    // that really answered 777 could not be told apart from one that answered nothing.
    if (r.tag == kReceiver.tag && r.payload == kReceiver.payload) return "receiver";
    if (r.tag == tvInt) return "int " + ValueToText(r);
    if (r.tag == tvFloat) return "float " + ValueToText(r);
    return ValueToText(r);
  }
  float FloatCall(const char* name, std::initializer_list<TValue> args) {
    TNativeInvocation call(kReceiver, args);
    const TValue& r = call.Call(Native(name));
    // A wrong tag fails the test without ending it, and the payload is then still read as a float.
    EXPECT_EQ(r.tag, tvFloat) << name;
    return r.AsFloat();
  }
  int32_t IntCall(const char* name, std::initializer_list<TValue> args) {
    TNativeInvocation call(kReceiver, args);
    const TValue& r = call.Call(Native(name));
    EXPECT_EQ(r.tag, tvInt) << name;
    return r.AsInt();
  }
  TValue Str(const char* text) {
    TValue v{};
    MakeStringValue(text, v);
    return v;
  }

  TStringClassScope strings_;
  uint32_t saved_ = 0;
};

TEST_F(MathNativesTest, SineAndCosineReadTheDegreeTablesAtTheNormalisedAngle) {
  struct {
    const char* native;
    TValue degrees;
    double expected;
  } cases[] = {
      {"sin", IntValue(-90), -1},
      {"sin", IntValue(450), 1},
      {"cos", IntValue(360), 1},
      {"sin", IntValue(30), 0.5},
      {"cos", IntValue(60), 0.5},
      {"sin", FloatValue(0.9f), 0},
      {"sin", FloatValue(-0.9f), 0},
      {"cos", IntValue(-1), std::cos(359 * M_PI / 180)},
      {"sin", IntValue(-720), 0},
      {"cos", IntValue(180), -1},
      // The most negative integer is normalised arithmetically: 232 degrees.
      {"sin", IntValue(std::numeric_limits<int32_t>::min()), std::sin(232 * M_PI / 180)},
  };
  // Angles are cut to whole degrees toward zero and then brought into 0 to 359: 450 becomes 90,
  // -90 becomes 270, and -0.9 becomes 0, where rounding down would give 359. For the most negative
  // integer the remainder by 360 is -128, and adding 360 gives 232.
  for (const auto& c : cases) {
    float f = FloatCall(c.native, {c.degrees});
    EXPECT_FLOAT_EQ(f, static_cast<float>(c.expected))
        << c.native << "(" << ValueToText(c.degrees) << ")";
  }
  // The tables hold what extended precision gives, not rounded whole values.
  EXPECT_NE(SineTable(180), 0.0);
  // Pi has no exact binary value, so its sine comes out tiny but not zero; a table of rounded
  // values would hold exactly 0.
  EXPECT_LT(std::fabs(SineTable(180)), 1e-15);
  EXPECT_EQ(Call("sin", {}), "receiver");
  EXPECT_EQ(Call("cos", {}), "receiver");
}

TEST_F(MathNativesTest, AngleIsLinearWithinEachOctant) {
  struct {
    double x, y, expected;
  } cases[] = {
      {1, 1, 45},
      {2, 1, 22.5},
      {0, 1, 90},
      {-1, 0, 180},
      {0, -1, -90},
      {0, 0, 0},
      {1, 2, 67.5},
      {-1, 1, 135},
      {-2, 1, 157.5},
      {-1, -1, -135},
      {0.00005, 0.00002, 45 * 0.00002},  // both tiny: x counts as 1
  };
  // Within an octant the angle is 45 times the smaller side over the larger, not an arctangent:
  // (2, 1) gives 22.5 where the true angle is about 26.57. Other octants mirror this, so (1, 2) is
  // 90 - 22.5 and (-2, 1) is 180 - 22.5. The tolerance is finer than the spacing of floats near
  // 157.5, so such results must be exact.
  for (const auto& c : cases) {
    EXPECT_NEAR(FloatCall("angle", {FloatValue(static_cast<float>(c.x)),
                                    FloatValue(static_cast<float>(c.y))}),
                c.expected, 1e-6)
        << "angle(" << c.x << ", " << c.y << ")";
  }
  EXPECT_EQ(Call("angle", {IntValue(1)}), "receiver");
}

TEST_F(MathNativesTest, AHostErrorInAngleIsPrintedAndLeavesTheResult) {
  const float inf = std::numeric_limits<float>::infinity();
  // Infinity divided by infinity is NaN, which makes the calculation fail. The native must print
  // one line and write no result.
  EXPECT_EQ(Call("angle", {FloatValue(inf), FloatValue(inf)}), "receiver");
  ASSERT_EQ(consoleLines.size(), 1u);
  EXPECT_EQ(consoleLines[0], "angleINF!!INF!!NAN");
}

TEST_F(MathNativesTest, TruncationFloorRootAndDistance) {
  struct {
    const char* native;
    std::vector<TValue> args;
    const char* expected;
  } cases[] = {
      {"trunc", {FloatValue(-1.5f)}, "int -1"},
      {"trunc", {FloatValue(2.9f)}, "int 2"},
      {"floor", {FloatValue(-1.5f)}, "int -2"},
      {"floor", {IntValue(2)}, "int 2"},
      {"floor", {FloatValue(-2.0f)}, "int -2"},
      {"floor", {FloatValue(0.5f)}, "int 0"},
      // Through 64 bits, low 32 bits kept; beyond 64 bits 0.
      {"trunc", {FloatValue(5e9f)}, "int 705032704"},
      {"trunc", {FloatValue(1e20f)}, "int 0"},
      {"floor", {FloatValue(std::numeric_limits<float>::quiet_NaN())}, "int 0"},
      {"trunc", {}, "receiver"},
      {"floor", {}, "receiver"},
      {"sqrt", {IntValue(16)}, "float 4"},
      {"sqrt", {IntValue(-1)}, "null"},
      {"sqrt", {}, "receiver"},
      {"dist", {IntValue(3), IntValue(-4)}, "float 5"},
      {"dist", {IntValue(3)}, "receiver"},
  };
  // The argument lists are vectors here, which the fixture's Call does not take, so the answer is
  // put into words again. 5e9 less 2^32 is 705032704, the low 32 bits. Floor of -2.0 stays -2,
  // which rules out simply truncating and subtracting one from every negative number.
  for (const auto& c : cases) {
    TNativeInvocation call(kReceiver, c.args);
    const TValue& r = call.Call(Native(c.native));
    std::string got = (r.tag == kReceiver.tag && r.payload == kReceiver.payload) ? "receiver"
                      : r.tag == tvInt   ? "int " + ValueToText(r)
                      : r.tag == tvFloat ? "float " + ValueToText(r)
                                         : ValueToText(r);
    EXPECT_EQ(got, c.expected) << c.native << " with " << c.args.size() << " arguments";
  }
}

TEST_F(MathNativesTest, RndStaysInItsRanges) {
  std::set<int32_t> seen;
  for (int i = 0; i < 600; ++i) {
    int32_t v = IntCall("rnd", {IntValue(6)});
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 6);
    seen.insert(v);
  }
  // With 600 draws from six values, the chance that a fair generator misses one is far below one
  // in 10^40, so a gap means a wrong range.
  EXPECT_EQ(seen.size(), 6u);
  for (int i = 0; i < 200; ++i) {
    float f = FloatCall("rnd", {});
    ASSERT_GE(f, 0.0f);
    ASSERT_LT(f, 1.0f);
  }
  // A bound of zero or less gives 0 instead of an error or a negative number.
  EXPECT_EQ(Call("rnd", {IntValue(0)}), "int 0");
  EXPECT_EQ(Call("rnd", {IntValue(-3)}), "int 0");
  EXPECT_EQ(Call("rnd", {FloatValue(1.9f)}), "int 0");  // n = 1
  // Above 2^30 every draw is below n.
  for (int i = 0; i < 20; ++i) EXPECT_GE(IntCall("rnd", {IntValue(2000000000)}), 0);
}

TEST_F(MathNativesTest, RandomizeZeroReplaysTheStartUpSequence) {
  TRandomGenerator fresh;
  std::vector<uint32_t> startUp;
  for (int i = 0; i < 5; ++i) startUp.push_back(fresh.Draw());

  // Without this draw the replay could match merely because the shared generator had not moved
  // yet.
  IntCall("rnd", {IntValue(10)});  // move the shared generator on
  EXPECT_EQ(Call("_n_randomize", {IntValue(0)}), "receiver");
  EXPECT_EQ(SharedRandom().State(), kRandomStartValue);
  std::vector<uint32_t> replay;
  for (int i = 0; i < 5; ++i) replay.push_back(SharedRandom().Draw());
  EXPECT_EQ(replay, startUp);

  // Only the low 24 bits of the seed count.
  Call("_n_randomize", {IntValue(0x5000123)});
  // 0x5000123 and 0x123 share the low 24 bits 0x000123, so both seeds must lead to the same state.
  uint32_t a = SharedRandom().State();
  Call("_n_randomize", {IntValue(0x123)});
  EXPECT_EQ(SharedRandom().State(), a);
  EXPECT_EQ(a, 0x123u ^ kRandomSeedConstant);
  uint32_t before = SharedRandom().State();
  // A missing seed is not taken as zero: the state stays as it was.
  EXPECT_EQ(Call("_n_randomize", {}), "receiver");
  EXPECT_EQ(SharedRandom().State(), before);
}

TEST_F(MathNativesTest, DegenerateStatesNeitherHangNorLeaveTheRanges) {
  // The inverse of the multiplier modulo 2^32, so a state can be chosen whose
  // next draw is given.
  uint32_t inverse = kRandomMultiplier;
  // Each step doubles the number of correct low bits. An odd number is its own inverse modulo 8,
  // so the start has 3 correct bits, and the steps give 6, 12, 24, 48 and 96, more than the 32
  // needed. Unsigned overflow wraps, which supplies the modulo.
  for (int i = 0; i < 5; ++i) inverse *= 2 - kRandomMultiplier * inverse;
  ASSERT_EQ(inverse * kRandomMultiplier, 1u);

  // The largest draw rounds to 1 in single precision; rnd() stays below 1.
  SharedRandom().SetState((kRandomRange - 1) * inverse);
  float f = FloatCall("rnd", {});
  EXPECT_LT(f, 1.0f);
  // Shows that the chosen state really produced a draw near the top; a small draw would pass the
  // check above without testing the rounding.
  EXPECT_GT(f, 0.99f);

  // A state that only ever draws 3 * 2^28 rejects every draw for this n.
  SharedRandom().SetState(0x30000000);
  // n is 536870913, which fits only once into 2^30, while the draw 3 * 2^28 is 805306368 and lies
  // above it. Redrawing until a value is accepted would never end, so the call returning at all is
  // part of the check.
  int32_t n = (1 << 29) + 1;
  int32_t v = IntCall("rnd", {IntValue(n)});
  EXPECT_GE(v, 0);
  EXPECT_LT(v, n);
}

TEST_F(MathNativesTest, ValueOfParsesIntegersAndFloatsOnly) {
  struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"12", "int 12"},  {"-.5", "float -0.5"}, {"1e3", "null"},
      {"12.", "null"},   {"", "null"},          {"3.25", "float 3.25"},
      {"-0", "int 0"},   {"007", "int 7"},      {"-2147483648", "int -2147483648"},
      {" 12", "null"},   {"12 ", "null"},       {"--1", "null"},
      {"1.2.3", "null"}, {".", "null"},         {"-", "null"},
      {"+1", "null"},    {"12\n", "int 12"},    {"0.000001", "float 9.99999997475243E-7"},
      {"abc", "null"},
  };
  // Digits before the point may be missing, but not those after it: "-.5" is a number and "12." is
  // not. Spaces, a plus sign and exponents are refused, while one final newline is accepted. The
  // float nearest to 0.000001 shows its rounding in the printed text.
  for (const auto& c : cases)
    EXPECT_EQ(Call("valueOf", {Str(c.text)}), c.expected) << "'" << c.text << "'";
  EXPECT_EQ(Call("valueOf", {IntValue(42)}), "int 42");
  EXPECT_EQ(Call("valueOf", {FloatValue(2.5f)}), "float 2.5");
  EXPECT_EQ(Call("valueOf", {NullValue()}), "null");  // "null" is no number
  EXPECT_EQ(Call("valueOf", {}), "receiver");
}

TEST_F(MathNativesTest, ValueOfFailsOnNumbersBeyondTheirRange) {
  // Caught by hand because the message is checked too: it must quote the text that failed.
  // 2147483648 is one above the largest 32-bit integer, and it must fail instead of becoming a
  // float.
  try {
    Call("valueOf", {Str("2147483648")});
    ADD_FAILURE() << "no error";
  } catch (const ERuntimeError& e) {
    EXPECT_NE(e.Message().find("'2147483648'"), std::string::npos) << e.Message();
  }
  EXPECT_THROW(Call("valueOf", {Str("99999999999999999999999")}), ERuntimeError);
  std::string huge(400, '9');
  EXPECT_THROW(Call("valueOf", {Str((huge + ".5").c_str())}), ERuntimeError);  // float overflow
  // Too small for a float is no error, unlike too large: the value becomes 0.
  EXPECT_EQ(Call("valueOf", {Str(("0." + std::string(400, '0') + "1").c_str())}), "float 0");
}

TEST_F(MathNativesTest, GetTimeReadsTheKernelClock) {
  // The virtual clock moves only when advanced, so the difference can be checked exactly.
  SetVirtualClock(true);
  int32_t t0 = IntCall("getTime", {});
  AdvanceVirtualClock(std::chrono::milliseconds(17));
  EXPECT_EQ(IntCall("getTime", {}), t0 + 17);
  // Back to the real clock, which runs by itself; from here on only a lower bound can be expected.
  SetVirtualClock(false);
  EXPECT_GE(IntCall("getTime", {}), t0 + 17);
}

}  // namespace
}  // namespace lumov::testing
