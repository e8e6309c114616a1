/*
 * Checks that the binary operators leave their result in the left operand cell, and pins result
 * types, fault texts and reference counts. Apply turns an outcome into tagged text and Fault turns
 * a raised error into its message, so most cases are one-line comparisons. Tests that use strings
 * install the string class first. The last test covers the separate append path, which grows a
 * string in place if its operand cell is the sole holder and otherwise refuses.
 */
#include "runtime/vm/arithmetic.h"

#include <gtest/gtest.h>

#include "runtime/vm/kernel_text.h"
#include "runtime/vm/runtime_error.h"
#include "runtime/vm/string_object.h"
#include "unit/runtime/vm/test_classes.h"

namespace lumov::testing {
namespace {

// Copying a TValue adds no count, so the parameters take over the counts of the cells passed in.
// The text is made before Release, which may give up the last count on the result.
std::string Apply(TOpcode op, TValue l, TValue r) {
  ApplyArithmetic(op, l, r);
  std::string tag = l.tag == tvInt ? "int " : l.tag == tvFloat ? "float " : "";
  std::string text = tag + ValueToText(l);
  Release(l);
  return text;
}

// Used with plain numbers only, so there is nothing to release after an error.
std::string Fault(TOpcode op, TValue l, TValue r) {
  try {
    ApplyArithmetic(op, l, r);
  } catch (const ERuntimeError& e) {
    return e.Message();
  }
  return "no fault";
}

TEST(Arithmetic, NumberRules) {
  // Division stays int only when exact: 4 / 2 is int 2, 3 / 2 is float 1.5. Mod truncates both
  // operands first, so 7 mod 2.5 is 7 mod 2 = 1, and its sign follows the left one. Int results
  // wrap: 65536 * 65536 is 2^32, which leaves 0. Null on the left of a subtraction counts as zero,
  // while an empty value on the right leaves the left operand as it is, so 5 times an error value
  // is 5.
  struct {
    TOpcode op;
    TValue l, r;
    const char* result;
  } cases[] = {
      {Op_Div, IntValue(3), IntValue(2), "float 1.5"},
      {Op_Div, IntValue(4), IntValue(2), "int 2"},
      {Op_Div, IntValue(-6), IntValue(4), "float -1.5"},
      {Op_Mod, IntValue(7), FloatValue(2.5f), "int 1"},
      {Op_Mod, FloatValue(7.9f), IntValue(3), "int 1"},
      {Op_Mod, IntValue(-7), IntValue(2), "int -1"},
      {Op_Add, IntValue(2147483647), IntValue(1), "int -2147483648"},
      {Op_Mul, IntValue(65536), IntValue(65536), "int 0"},
      {Op_Add, IntValue(1), FloatValue(0.5f), "float 1.5"},
      {Op_Sub, FloatValue(0.5f), IntValue(2), "float -1.5"},
      {Op_Sub, NullValue(), IntValue(5), "int -5"},
      {Op_Sub, UndefinedValue(0), FloatValue(2.5f), "float -2.5"},
      {Op_Add, ErrorValue(0), IntValue(5), "int 5"},
      {Op_Add, IntValue(5), NullValue(), "int 5"},
      {Op_Mul, IntValue(5), ErrorValue(0), "int 5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Apply(c.op, c.l, c.r), c.result)
        << OpcodeName(c.op) << " " << ValueToText(c.l) << ", " << ValueToText(c.r);
  }
}

TEST(Arithmetic, FaultsCarryThePlatformTexts) {
  EXPECT_EQ(Fault(Op_Div, IntValue(1), IntValue(0)), fault_text::DivideByZero());
  EXPECT_EQ(Fault(Op_Mod, IntValue(1), IntValue(0)), fault_text::DivideByZero());
  // 0.5 truncates to 0, which makes this the integer fault although both operands are floats.
  EXPECT_EQ(Fault(Op_Mod, FloatValue(1.5f), FloatValue(0.5f)), fault_text::DivideByZero());
  // The quotient 2147483648 is one more than the largest int.
  EXPECT_EQ(Fault(Op_Div, IntValue(-2147483647 - 1), IntValue(-1)), fault_text::IntegerOverflow());
  // One float operand makes it a float division, which has its own fault text.
  EXPECT_EQ(Fault(Op_Div, FloatValue(1.0f), IntValue(0)), fault_text::FloatDivideByZero());
  EXPECT_EQ(Fault(Op_Div, FloatValue(0.0f), FloatValue(0.0f)), fault_text::InvalidFloatOperation());
  EXPECT_EQ(Fault(Op_Mul, FloatValue(3e38f), IntValue(10)), fault_text::FloatOverflow());
  // 1e30 does not fit an int, so it fails on truncation, before the remainder.
  EXPECT_EQ(Fault(Op_Mod, FloatValue(1e30f), IntValue(7)), fault_text::InvalidFloatOperation());
  // Underflow is not a fault.
  EXPECT_EQ(Fault(Op_Mul, FloatValue(1e-30f), FloatValue(1e-30f)), "no fault");
}

TEST(Arithmetic, AddingObjectsConcatenatesTheirTexts) {
  TStringClassScope strings;
  auto str = [](const char* t) {
    TValue v{};
    SetObject(v, NewString(t));
    return v;
  };
  EXPECT_EQ(Apply(Op_Add, str("ab"), IntValue(1)), "ab1");
  EXPECT_EQ(Apply(Op_Add, IntValue(1), str("ab")), "1ab");
  EXPECT_EQ(Apply(Op_Add, str("ab"), str("cd")), "abcd");
  EXPECT_EQ(Apply(Op_Add, str("ab"), NullValue()), "ab");
  EXPECT_EQ(Apply(Op_Add, str("ab"), FloatValue(0.5f)), "ab0.5");
  EXPECT_EQ(Apply(Op_Add, NullValue(), str("x")), "x");  // null takes the value
  // Other operators leave an object or a number unchanged.
  EXPECT_EQ(Apply(Op_Sub, str("ab"), IntValue(1)), "ab");
  EXPECT_EQ(Apply(Op_Mul, IntValue(3), str("ab")), "int 3");

  // The operands' counts end up where they belong: both released by a
  // concatenation, the new string counted once.
  TValue l = str("a"), r = str("b");
  // Raw pointers add no count, so they can show the counts after the cells have let go.
  TfObject* lo = ObjectOf(l);
  TfObject* ro = ObjectOf(r);
  ApplyArithmetic(Op_Add, l, r);
  EXPECT_EQ(lo->refcount, 0);
  EXPECT_EQ(ro->refcount, 0);
  EXPECT_EQ(ObjectOf(l)->refcount, 1);
  SetNull(l);
}

TEST(Arithmetic, OnlyAStringNoOneElseHoldsGrowsInPlace) {
  TStringClassScope strings;
  // Held by its operand cell alone: the right text joins its own body, the
  // cell keeps the object, the right operand is released.
  TValue l{}, r{};
  SetObject(l, NewString("ab"));
  SetObject(r, NewString("cd"));
  TfObject* lo = ObjectOf(l);
  TfObject* ro = ObjectOf(r);
  ASSERT_TRUE(AppendToSoleString(l, r));
  EXPECT_EQ(ObjectOf(l), lo);
  EXPECT_EQ(StringObjectText(lo), "abcd");
  EXPECT_EQ(lo->refcount, 1);
  EXPECT_EQ(ro->refcount, 0);
  // Null adds no text, yet the append counts as done.
  TValue n = NullValue();
  ASSERT_TRUE(AppendToSoleString(l, n));
  EXPECT_EQ(StringObjectText(lo), "abcd");

  // Held elsewhere too, or not a string at all: nothing changes.
  TValue other = l;
  // The plain copy above added no count, so it is added by hand; the resulting 2 is what makes the
  // append refuse.
  AddRef(other);
  TValue one = IntValue(1);
  EXPECT_FALSE(AppendToSoleString(l, one));
  EXPECT_EQ(StringObjectText(lo), "abcd");
  EXPECT_EQ(lo->refcount, 2);
  TValue number = IntValue(7);
  EXPECT_FALSE(AppendToSoleString(number, l));
  EXPECT_EQ(number.AsInt(), 7);
  SetNull(other);
  SetNull(l);
}

}  // namespace
}  // namespace lumov::testing
