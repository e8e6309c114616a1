/*
 * Carries out the arithmetic instructions on two tagged cells, leaving the result in the left one.
 * Two integers go to IntegerResult and any other pair of numbers to FloatResult; the remaining
 * cases join text, keep the left value or take over the right one. Reference counts are settled
 * along the way, so the caller must not release the right cell again. AppendToSoleString is a
 * shortcut for addition that changes the left string in place.
 */
#include "runtime/vm/arithmetic.h"

#include <climits>
#include <cmath>

#include "runtime/vm/kernel_text.h"
#include "runtime/vm/runtime_error.h"
#include "runtime/vm/string_object.h"

namespace lumov {
namespace {

bool IsNumber(const TValue& v) {
  return v.tag == tvInt || v.tag == tvFloat;
}

// Keeps the low 32 bits, so 2147483647 + 1 becomes -2147483648 without signed overflow.
int32_t Wrap(int64_t x) {
  return static_cast<int32_t>(static_cast<uint32_t>(x));
}

// Truncation of a float operand of % to a 64-bit integer.
int64_t TruncateTo64(const TValue& v) {
  if (v.tag == tvInt) return v.AsInt();
  double d = v.AsFloat();
  // Written as a negated range test so that NaN, which fails both comparisons, is refused too;
  // casting it would be undefined.
  if (!(d > -0x1p63 && d < 0x1p63)) RaiseRuntimeError(fault_text::InvalidFloatOperation());
  return static_cast<int64_t>(d);
}

TValue IntegerResult(TOpcode op, int32_t a, int32_t b) {
  switch (op) {
    case Op_Add:
      return IntValue(Wrap(int64_t{a} + b));
    case Op_Sub:
      return IntValue(Wrap(int64_t{a} - b));
    case Op_Mul:
      return IntValue(Wrap(int64_t{a} * b));
    case Op_Div:
      if (b == 0) RaiseRuntimeError(fault_text::DivideByZero());
      // The quotient 2147483648 does not fit in 32 bits, and the remainder test below would be
      // undefined for this pair as well.
      if (a == INT32_MIN && b == -1) RaiseRuntimeError(fault_text::IntegerOverflow());
      // An exact quotient stays an integer, otherwise the result is a float: 6 / 3 gives 2, but 7
      // / 2 gives 3.5.
      if (a % b == 0) return IntValue(a / b);
      return FloatValue(RoundToSingle(double(a) / double(b)));
    default:  // Op_Mod
      if (b == 0) RaiseRuntimeError(fault_text::DivideByZero());
      if (a == INT32_MIN && b == -1) RaiseRuntimeError(fault_text::IntegerOverflow());
      return IntValue(a % b);
  }
}

TValue FloatResult(TOpcode op, const TValue& l, const TValue& r) {
  if (op == Op_Mod) {
    // Both operands lose their fraction first, so 7.9 % 3 is 7 % 3, the integer 1, and a divisor
    // of 0.5 counts as zero.
    int64_t a = TruncateTo64(l), b = TruncateTo64(r);
    if (b == 0) RaiseRuntimeError(fault_text::DivideByZero());
    if (a == INT64_MIN && b == -1) RaiseRuntimeError(fault_text::IntegerOverflow());
    return IntValue(Wrap(a % b));
  }
  double a = ValueToFloat(l), b = ValueToFloat(r);
  double x;
  switch (op) {
    case Op_Add:
      x = a + b;
      break;
    case Op_Sub:
      x = a - b;
      break;
    case Op_Mul:
      x = a * b;
      break;
    default:  // Op_Div
      if (b == 0) {
        RaiseRuntimeError(a == 0 ? fault_text::InvalidFloatOperation()
                                 : fault_text::FloatDivideByZero());
      }
      x = a / b;
      break;
  }
  return FloatValue(RoundToSingle(x));
}

}  // namespace

void ApplyArithmetic(TOpcode op, TValue& l, TValue& r) {
  if (IsNumber(l) && IsNumber(r)) {
    l = (l.tag == tvInt && r.tag == tvInt) ? IntegerResult(op, l.AsInt(), r.AsInt())
                                           : FloatResult(op, l, r);
    return;
  }
  // An object on either side makes addition a text join, provided the left side is a number or an
  // object: 1 plus the string "a" gives "1a".
  if (op == Op_Add && (l.tag == tvObject || r.tag == tvObject) &&
      (IsNumber(l) || l.tag == tvObject)) {
    std::string text;
    AppendValueText(text, l);
    if (!(l.tag == tvObject && (r.tag == tvNull || r.tag == tvUndefined))) AppendValueText(text, r);
    TfObject* s = NewString(std::move(text));
    // The old left value is released last, after its text has been read and l holds a counted
    // reference to the new string.
    TValue old = l;
    l = TValue{tvObject, {0, 0, 0}, s->Handle()};
    AddRef(l);
    Release(r);
    Release(old);
    return;
  }
  if (IsNumber(l) || l.tag == tvObject) {
    // A number with a non-number, or an object on the left: l is unchanged
    // and r's count (if any) is dropped.
    Release(r);
    return;
  }
  // l is null, a reference, native, error or undefined: it takes r's value
  // (the count moves with it); subtraction negates a number so copied.
  l = r;
  // Null minus 5 therefore gives -5, while null plus 5 gives 5.
  if (op == Op_Sub) {
    if (l.tag == tvInt)
      l = IntValue(Wrap(-int64_t{l.AsInt()}));
    else if (l.tag == tvFloat)
      l = FloatValue(-l.AsFloat());
  }
}

bool AppendToSoleString(TValue& l, TValue& r) {
  if (l.tag != tvObject) return false;
  TfObject* o = ObjectAtAddr(l.payload);
  // A count of 1 also means r cannot hold this same string, so the body is never appended to
  // itself.
  if (o->refcount != 1 || !IsStringObject(o)) return false;
  TfString* body = StringBodyOf(o);
  if (!body) return false;
  if (r.tag != tvNull && r.tag != tvUndefined) AppendValueText(body->text, r);
  Release(r);
  return true;
}

}  // namespace lumov
