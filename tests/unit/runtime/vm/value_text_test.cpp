/*
 * Pins down how a tagged value becomes text, source text, a truth value, an integer or a float,
 * and how two values compare. Plain values are passed straight to the conversions, while objects
 * are first stored in a TValue with SetObject, which holds a reference until SetNull drops it.
 * Tests that make strings need a TStringClassScope alive from the first NewString to the last
 * SetNull, since it installs the class that strings are instances of.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/vm/instance_pool.h"
#include "runtime/vm/value.h"
#include "unit/runtime/vm/test_classes.h"

namespace lumov::testing {
namespace {

// The float is widened to double before its digits are taken, so the error of the single shows:
// 0.1f reads 0.100000001490116, not 0.1. Trailing zeros are dropped, so 3.0f gives "3".
TEST(FloatText, GeneralFormatOfTheSingleWithFifteenDigits) {
  struct {
    float value;
    const char* text;
  } cases[] = {
      {0.1f, "0.100000001490116"},
      {3.0f, "3"},
      {-2.25f, "-2.25"},
      {0.0f, "0"},
      {123456789.0f, "123456792"},
      {999999986991104.0f, "999999986991104"},  // 15 integer digits: fixed
      {1e16f, "1.00000002725642E16"},           // 17 integer digits: scientific
      {std::ldexp(1.0f, 70), "1.18059162071741E21"},
      {0.0001f, "0.0000999999974737875"},             // not below 0.00001: fixed
      {0.00001f, "9.99999974737875E-6"},              // the single is just below
      {std::ldexp(1.0f, -20), "9.5367431640625E-7"},  // exponent without padding
      {-std::ldexp(1.0f, -30), "-9.31322574615479E-10"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToText(c.value), c.text) << c.value;
}

TEST(ValueText, EveryTag) {
  TValue seven = IntValue(7);
  // Eight bytes hold one TValue: the tag, three bytes of padding and a 32-bit payload. HeapFree
  // below is given the same size.
  TValue* cell = HeapPtr<TValue>(HeapAlloc(8));
  *cell = seven;
  int32_t x = InternSymbol("x");
  TfString body("abc");

  EXPECT_EQ(ValueToText(NullValue()), "null");
  EXPECT_EQ(ValueToText(IntValue(-5)), "-5");
  EXPECT_EQ(ValueToText(FloatValue(3.0f)), "3");
  // A reference prints the text of the value it points at, in brackets, so the cell must stay
  // allocated until this has run.
  EXPECT_EQ(ValueToText(RefValue(cell)), "[7]");
  EXPECT_EQ(ValueToText(NativeValue(body.Handle())), "TfString");
  EXPECT_EQ(ValueToText(NativeValue(0x12345)), "TObject");  // forged handle
  EXPECT_EQ(ValueToText(ErrorValue(0)), "Error #0");
  EXPECT_EQ(ValueToText(UndefinedValue(x)), "Variablex");
  HeapFree(HeapAddrOf(cell), 8);
}

// The "n=" already in the string must survive, which shows that the text is appended and not
// assigned. The values sit on both sides of changes in digit count, and the smallest integer has
// no positive counterpart in 32 bits.
TEST(ValueText, AppendedIntegersReadAsTheirDecimalText) {
  for (int32_t i : {0, 7, -7, 10, 99, 100, -100, 12345, 999999, 1000000, -2000001, 2147483647,
                    -2147483647 - 1}) {
    std::string out = "n=";
    AppendValueText(out, IntValue(i));
    EXPECT_EQ(out, "n=" + std::to_string(i));
  }
}

TEST(ValueText, ObjectsShowClassAndHandleAndStringsTheirText) {
  TStringClassScope strings;
  TTestClass point("Point", {"x", "y"});
  TValue p{};
  SetObject(p, NewInstance(&point));
  // The handle is printed as a signed 32-bit number, so the expected text takes the payload
  // through the same cast.
  std::string handle = std::to_string(static_cast<int32_t>(p.payload));
  EXPECT_EQ(ValueToText(p), "Point@" + handle);
  EXPECT_EQ(ValueToSource(p), "objectFromID(" + handle + ")");
  // A fresh object's fields are undefined and carry their own names.
  EXPECT_EQ(ValueToText(ObjectOf(p)->Field(1)), "Variabley");

  TValue s{};
  SetObject(s, NewString("hello"));
  EXPECT_EQ(ValueToText(s), "hello");
  EXPECT_EQ(ValueToSource(s), "\"hello\"");
  EXPECT_EQ(ValueToSource(UndefinedValue(InternSymbol("x"))), "");
  EXPECT_EQ(ValueToSource(IntValue(4)), "4");

  // A string object whose body is gone reads as the empty text.
  ObjectOf(s)->Field(0) = NullValue();
  EXPECT_EQ(ValueToText(s), "");
  // Both references are dropped while point and strings still exist; the two classes are destroyed
  // when the scope ends.
  SetNull(s);
  SetNull(p);
}

TEST(ValueConversion, TruthAndNumbers) {
  TStringClassScope strings;
  TValue empty{};
  SetObject(empty, NewString(""));
  EXPECT_TRUE(IsTrue(empty));  // any object, even an empty string
  EXPECT_TRUE(IsTrue(NativeValue(1)));
  EXPECT_TRUE(IsTrue(FloatValue(-0.5f)));
  EXPECT_FALSE(IsTrue(FloatValue(0.0f)));
  EXPECT_FALSE(IsTrue(IntValue(0)));
  EXPECT_FALSE(IsTrue(NullValue()));
  EXPECT_FALSE(IsTrue(ErrorValue(1)));
  EXPECT_FALSE(IsTrue(UndefinedValue(0)));
  // The payload is 16, not zero, so the false result comes from the tag alone.
  TValue ref{tvRef, {0, 0, 0}, 16};
  EXPECT_FALSE(IsTrue(ref));

  EXPECT_EQ(ValueToInt(FloatValue(-2.7f)), -2);
  EXPECT_EQ(ValueToInt(FloatValue(3e9f)), static_cast<int32_t>(3000000000u));  // low 32 bits
  EXPECT_EQ(ValueToInt(FloatValue(1e30f)), 0);                                 // beyond 64 bits
  // An object counts as 1 when read as an integer but as 0.0 when read as a float, as the check on
  // the same empty string below shows.
  EXPECT_EQ(ValueToInt(empty), 1);
  EXPECT_EQ(ValueToInt(NullValue()), 0);
  EXPECT_EQ(ValueToFloat(IntValue(-3)), -3.0);
  EXPECT_EQ(ValueToFloat(empty), 0.0);
  SetNull(empty);
}

// A result of 0 means equal. Numbers give their signed difference, as 1 - 1.5 = -0.5, while pairs
// without an order give 1 whichever side comes first.
TEST(CompareValues, NumbersStringsAndIdentity) {
  TStringClassScope strings;
  TTestClass thing("Thing", {});
  TValue abc1{}, abc2{}, a{}, b{}, five{}, o{};
  SetObject(abc1, NewString("abc"));
  SetObject(abc2, NewString("abc"));
  SetObject(a, NewString("a"));
  SetObject(b, NewString("b"));
  SetObject(five, NewString("5"));
  SetObject(o, NewInstance(&thing));
  TfString body("x");
  TValue native = NativeValue(body.Handle());

  EXPECT_EQ(CompareValues(abc1, abc2), 0.0f);
  EXPECT_EQ(CompareValues(a, b), 1.0f);  // strings only tell equal from different
  EXPECT_EQ(CompareValues(b, a), 1.0f);
  EXPECT_EQ(CompareValues(five, IntValue(5)), 0.0f);
  // The true difference is 2147483648, one more than an int32_t holds; subtracting in 32 bits
  // would turn it negative and reverse the order.
  EXPECT_GT(CompareValues(IntValue(2147483647), IntValue(-1)), 0.0f);  // no wrap
  EXPECT_LT(CompareValues(IntValue(-2147483647 - 1), IntValue(1)), 0.0f);
  EXPECT_EQ(CompareValues(IntValue(1), FloatValue(1.5f)), -0.5f);
  EXPECT_EQ(CompareValues(NullValue(), UndefinedValue(0)), 0.0f);
  EXPECT_EQ(CompareValues(NullValue(), IntValue(0)), 1.0f);
  EXPECT_EQ(CompareValues(IntValue(0), NullValue()), 1.0f);
  EXPECT_EQ(CompareValues(o, o), 0.0f);
  EXPECT_EQ(CompareValues(o, abc1), 1.0f);
  EXPECT_EQ(CompareValues(native, native), 1.0f);  // natives never equal
  EXPECT_EQ(CompareValues(ErrorValue(0), ErrorValue(0)), 1.0f);
  for (TValue* v : {&abc1, &abc2, &a, &b, &five, &o}) SetNull(*v);
}

}  // namespace
}  // namespace lumov::testing
