/*
 * Stores into value cells while keeping object reference counts right, and turns values into
 * numbers, truth values, text and comparison results. The header's inline Release comes here once
 * a count is 0 or less, and the block is then noted as unreferenced or the negative count is
 * raised as an error. Text is made in ValueToTextAt, which follows references recursively;
 * AppendValueText shortcuts integers and strings and must give the same characters. Conversions
 * and comparisons read cells without changing any count.
 */
#include "runtime/vm/value.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

#include "runtime/vm/catalogue.h"
#include "runtime/vm/kernel_text.h"
#include "runtime/vm/object.h"
#include "runtime/vm/pool_free_set.h"
#include "runtime/vm/runtime_error.h"
#include "runtime/vm/script_class.h"
#include "runtime/vm/string_object.h"
#include "runtime/vm/symbols.h"

namespace lumov {

void ReleaseBelowZero(const TValue& cell) {
  // Leave the record a live, unreferenced object: a count of -1 would mark the
  // block free while holders may still reach it.
  ObjectAtAddr(cell.payload)->refcount = 0;
  NoteBlockUnreferenced(cell.payload);
  RaiseRuntimeError(ValueToText(cell) + CatalogueText(":negative reference count "));
}

void ReleaseReachedZero(const TValue& cell) {
  // Release comes here for any count of 0 or less, so the count is read again to tell the last
  // reference dropped from one release too many.
  int32_t count = ObjectAtAddr(cell.payload)->refcount;
  if (count == 0) {
    NoteBlockUnreferenced(cell.payload);
  } else if (count == -1) {
    ReleaseBelowZero(cell);
  }
  // Below -1: a block freed before (a destroyed ring member) released again;
  // it is free already and stays so.
}

void SetFloat(TValue& cell, double f) {
  // Rounding comes before the release because it may raise; the cell then still holds its old
  // value with its count intact.
  float single = RoundToSingle(f);
  Release(cell);
  cell = FloatValue(single);
}

void SetObject(TValue& cell, TfObject* object) {
  TValue v{tvObject, {0, 0, 0}, object->Handle()};
  // The new object is counted before the old content is released. Storing the object a cell
  // already holds takes its count from 1 to 2 and back to 1, never through 0.
  AddRef(v);
  TValue old = cell;
  cell = v;
  Release(old);
}

void SetNative(TValue& cell, THostHandle handle) {
  Release(cell);
  // A host handle is not counted, so there is no AddRef to pair with the release.
  cell = NativeValue(handle);
}

void SetError(TValue& cell, int32_t number) {
  Release(cell);
  cell = ErrorValue(number);
}

float RoundToSingle(double f) {
  // NaN must be caught first: it compares false with the edge below and would slip through.
  if (std::isnan(f)) RaiseRuntimeError(fault_text::InvalidFloatOperation());
  // Halfway between FLT_MAX and the next power of two rounds to infinity.
  constexpr double kOverflowEdge = static_cast<double>(FLT_MAX) + 0x1p103;
  // The edge is 2^128 - 2^103. A value exactly on it is a tie that would round to infinity, hence
  // >= and not >. An infinite f raises the overflow fault too.
  if (std::fabs(f) >= kOverflowEdge) RaiseRuntimeError(fault_text::FloatOverflow());
  return static_cast<float>(f);
}

int32_t ValueToInt(const TValue& v) {
  switch (v.tag) {
    case tvInt:
      return v.AsInt();
    case tvFloat: {
      double d = v.AsFloat();
      // Out of the 64-bit range the truncation yields the integer indefinite
      // value, whose low 32 bits are 0.
      if (!(d > -0x1p63 && d < 0x1p63)) return 0;
      // Truncates toward zero, then keeps the low 32 bits: -2.7 gives -2, and 3000000000 wraps to
      // -1294967296. The cast to int64_t is defined only because the range test above has turned
      // away larger values and NaN.
      return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(d)));
    }
    // Any object counts as 1, a string included: its text is not parsed as a number.
    case tvObject:
      return 1;
    default:
      return 0;
  }
}

double ValueToFloat(const TValue& v) {
  // Unlike ValueToInt, an object gives 0 here.
  if (v.tag == tvInt) return v.AsInt();
  if (v.tag == tvFloat) return v.AsFloat();
  return 0;
}

bool IsTrue(const TValue& v) {
  switch (v.tag) {
    case tvInt:
      return v.payload != 0;
    case tvFloat:
      // Both zeros are false, and NaN is true because it differs from 0.
      return v.AsFloat() != 0.0f;
    case tvObject:
    case tvNative:
      // The content does not matter: an empty string object is true as well.
      return true;
    default:
      return false;
  }
}

TfObject* ObjectOf(const TValue& v) {
  // A tvRef is not followed; a cell that only refers to an object cell gives nullptr.
  return v.tag == tvObject ? ObjectAtAddr(v.payload) : nullptr;
}

std::string FloatToText(float f) {
  return ExtendedToText(f);
}  // exact: every single is a double

std::string ExtendedToText(double d) {
  if (std::isnan(d)) return "NAN";
  if (std::isinf(d)) return d < 0 ? "-INF" : "INF";
  // Negative zero also ends here and loses its sign.
  if (d == 0) return "0";
  char buf[64];
  // Fifteen significant digits. The exponent is read back from this rounded text, so a value that
  // rounds up to the next power of ten already has the right one.
  std::snprintf(buf, sizeof buf, "%.14e", d);  // [-]d.dddddddddddddde[+-]xx
  const char* p = buf;
  std::string text;
  if (*p == '-') {
    text.push_back('-');
    ++p;
  }
  std::string digits;
  for (; *p && *p != 'e'; ++p) {
    if (*p != '.') digits.push_back(*p);
  }
  int exponent = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  // 1e20 becomes "1E20" and 1.5e-7 becomes "1.5E-7"; exponents from -5 to 14 are written without
  // E.
  if (exponent >= 15 || exponent < -5) {
    text.push_back(digits[0]);
    if (digits.size() > 1) {
      text.push_back('.');
      text.append(digits, 1);
    }
    text += "E" + std::to_string(exponent);
  } else if (exponent >= 0) {
    // 1234.5 has the digits "12345" and exponent 3, so four digits stand before the point. 1500
    // has only "15" and is filled up with two zeros.
    size_t whole = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= whole) {
      text += digits + std::string(whole - digits.size(), '0');
    } else {
      text += digits.substr(0, whole) + "." + digits.substr(whole);
    }
  } else {
    // 0.05 has exponent -2: one zero after the point, then the digit 5.
    text += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  }
  return text;
}

namespace {

std::string NativeTypeName(THostHandle handle) {
  // A handle that finds no host object still gets a name, "TObject".
  THostObject* h = LookupHost(handle);
  return h ? h->TypeName() : "TObject";
}

std::string ObjectText(TfObject* o) {
  if (IsStringObject(o)) return std::string(StringObjectText(o));
  TScriptClass* cls = o->Class();
  std::string name = cls ? cls->ClassName() : std::string();
  // The handle is printed as a signed number, the same form ValueToSource writes.
  return name + "@" + std::to_string(static_cast<int32_t>(o->Handle()));
}

std::string ValueToTextAt(const TValue& v, int depth) {
  switch (v.tag) {
    case tvNull:
      return "null";
    case tvInt:
      return std::to_string(v.AsInt());
    case tvFloat:
      return FloatToText(v.AsFloat());
    case tvObject:
      return ObjectText(ObjectAtAddr(v.payload));
    case tvRef:
      // The depth limit ends chains of references that lead back to themselves, and the range test
      // keeps a bad address from being read. Both give "[]".
      if (depth > 8 || !HeapRangeValid(v.payload, sizeof(TValue))) return "[]";
      return "[" + ValueToTextAt(*RefTarget(v), depth + 1) + "]";
    case tvNative:
      return NativeTypeName(v.payload);
    case tvError:
      return "Error #" + std::to_string(v.AsInt());
    case tvUndefined:
      return "Variable" + SymbolName(v.AsInt());
    default:
      return "";
  }
}

}  // namespace

namespace {

// "00" to "99": two digits per division.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The decimal text of i written at the end of out; answers its length.
size_t IntegerDigits(int32_t i, char (&out)[12]) {
  // Negating in unsigned arithmetic also works for -2147483648, whose positive counterpart does
  // not fit an int32_t. Its 11 characters fit the 12 of out.
  uint32_t u = i < 0 ? 0u - static_cast<uint32_t>(i) : static_cast<uint32_t>(i);
  char* p = out + sizeof out;
  // Digits are filled in from the right: -1234 writes "34", leaves 12, writes "12", then the sign,
  // and answers 5.
  while (u >= 100) {
    uint32_t pair = (u % 100) * 2;
    u /= 100;
    *--p = kDigitPairs[pair + 1];
    *--p = kDigitPairs[pair];
  }
  if (u >= 10) {
    *--p = kDigitPairs[u * 2 + 1];
    *--p = kDigitPairs[u * 2];
  } else {
    *--p = static_cast<char>('0' + u);
  }
  if (i < 0) *--p = '-';
  return static_cast<size_t>(out + sizeof out - p);
}

}  // namespace

std::string ValueToText(const TValue& v) {
  return ValueToTextAt(v, 0);
}

void AppendValueText(std::string& out, const TValue& v) {
  if (v.tag == tvInt) {
    char digits[12];
    size_t n = IntegerDigits(v.AsInt(), digits);
    out.append(digits + sizeof digits - n, n);
  } else if (v.tag == tvObject && IsStringObject(ObjectAtAddr(v.payload))) {
    out += StringObjectText(ObjectAtAddr(v.payload));
  } else {
    out += ValueToTextAt(v, 0);
  }
}

std::string ValueToSource(const TValue& v) {
  if (v.tag == tvObject) {
    TfObject* o = ObjectAtAddr(v.payload);
    if (IsStringObject(o)) return "\"" + std::string(StringObjectText(o)) + "\"";
    return "objectFromID(" + std::to_string(static_cast<int32_t>(o->Handle())) + ")";
  }
  // An uninitialized variable has no source form, so its text is empty rather than "Variable" and
  // the name.
  if (v.tag == tvUndefined) return "";
  return ValueToText(v);
}

// The left operand picks the rule, so swapping operands can change the answer: the string "5"
// against the integer 5 compares texts and gives 0, the integer 5 against that string gives 1.
// Where the types do not match, 1 means only "different", not "greater".
float CompareValues(const TValue& a, const TValue& b) {
  switch (a.tag) {
    case tvNull:
    case tvUndefined:
      return (b.tag == tvNull || b.tag == tvUndefined) ? 0.0f : 1.0f;
    case tvInt:
      if (b.tag == tvInt) {
        // Subtracting in 64 bits keeps the sign right where 32 bits would wrap, as in -2147483648
        // minus 1.
        return static_cast<float>(int64_t{a.AsInt()} - int64_t{b.AsInt()});
      }
      if (b.tag == tvFloat) return static_cast<float>(double(a.AsInt()) - double(b.AsFloat()));
      return 1.0f;
    case tvFloat:
      if (b.tag == tvInt) return static_cast<float>(double(a.AsFloat()) - double(b.AsInt()));
      if (b.tag == tvFloat) return static_cast<float>(double(a.AsFloat()) - double(b.AsFloat()));
      return 1.0f;
    case tvObject: {
      TfObject* o = ObjectAtAddr(a.payload);
      if (IsStringObject(o)) {
        // Two strings compare their texts in place; anything else by its text.
        TfObject* other = ObjectOf(b);
        if (other && IsStringObject(other)) {
          return StringObjectText(o) == StringObjectText(other) ? 0.0f : 1.0f;
        }
        return StringObjectText(o) == ValueToText(b) ? 0.0f : 1.0f;
      }
      // Objects other than strings are equal only when they are the same object.
      return (b.tag == tvObject && b.payload == a.payload) ? 0.0f : 1.0f;
    }
    default:
      return 1.0f;
  }
}

}  // namespace lumov
