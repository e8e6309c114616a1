// TValue: the 8-byte tagged cell every script datum lives in — a tag byte,
// three unused bytes and a 32-bit payload (integer, single float, heap address
// of an object or cell, host handle, error number or symbol id).
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <type_traits>

#include "runtime/vm/host_objects.h"
#include "runtime/vm/script_heap.h"

namespace lumov {

enum TVType : uint8_t {
  tvNull = 0,       // null; also what a missing argument reads as
  tvInt = 1,        // 32-bit integer, wrapping
  tvFloat = 2,      // IEEE single
  tvObject = 3,     // counted reference to a script object (heap address)
  tvRef = 4,        // reference to another cell (heap address)
  tvNative = 5,     // uncounted host object (host handle)
  tvError = 6,      // error value with a number
  tvUndefined = 7,  // uninitialized variable carrying its name's symbol id
};

// One of a value's three unused bytes. The tag and these bytes are typed as
// enumerations rather than plain bytes: the compiler may then assume that a
// store into a value cell changes no other kind of data (a byte type may alias
// anything), so the interpreter keeps its state in registers across stores.
enum TSpareBits : uint8_t {};
struct TSpareByte {
  TSpareBits bits;
  TSpareByte() = default;
  constexpr TSpareByte(int b) : bits(static_cast<TSpareBits>(b)) {}  // NOLINT: {0, 0, 0}
};

struct TValue {
  TVType tag;
  TSpareByte spare[3];
  uint32_t payload;

  int32_t AsInt() const { return static_cast<int32_t>(payload); }
  float AsFloat() const { return std::bit_cast<float>(payload); }
  THeapAddr AsAddr() const { return payload; }
};
static_assert(sizeof(TValue) == 8);
static_assert(std::is_trivially_copyable_v<TValue> && std::is_aggregate_v<TValue>);

struct TfObject;

// Value constructors for cells that hold nothing counted yet.
inline TValue NullValue() {
  return TValue{tvNull, {0, 0, 0}, 0};
}
inline TValue IntValue(int32_t i) {
  return TValue{tvInt, {0, 0, 0}, static_cast<uint32_t>(i)};
}
inline TValue FloatValue(float f) {
  return TValue{tvFloat, {0, 0, 0}, std::bit_cast<uint32_t>(f)};
}
inline TValue RefValue(const TValue* cell) {
  return TValue{tvRef, {0, 0, 0}, HeapAddrOf(cell)};
}
inline TValue NativeValue(THostHandle h) {
  return TValue{tvNative, {0, 0, 0}, h};
}
inline TValue ErrorValue(int32_t n) {
  return TValue{tvError, {0, 0, 0}, static_cast<uint32_t>(n)};
}
inline TValue UndefinedValue(int32_t symbol) {
  return TValue{tvUndefined, {0, 0, 0}, static_cast<uint32_t>(symbol)};
}

// The cell a reference points at.
inline TValue* RefTarget(const TValue& v) {
  return HeapPtr<TValue>(v.payload);
}

// Reference counts: only tvObject is counted. The count is the first word of
// the object record.
inline void AddRef(const TValue& cell) {
  if (cell.tag == tvObject) ++*HeapPtr<int32_t>(cell.payload);
}
// Raises the negative-count error for a count just driven to -1.
[[noreturn]] void ReleaseBelowZero(const TValue& cell);
// A count just driven to 0 (the block becomes a candidate for the next
// allocation of its class) or to -1 (the negative-count error).
void ReleaseReachedZero(const TValue& cell);
inline void Release(const TValue& cell) {
  if (cell.tag == tvObject && --*HeapPtr<int32_t>(cell.payload) <= 0) ReleaseReachedZero(cell);
}

// Setters release the old content of the cell first.
inline void SetNull(TValue& cell) {
  Release(cell);
  cell = TValue{tvNull, {0, 0, 0}, 0};
}
inline void SetInt(TValue& cell, int32_t i) {
  Release(cell);
  cell = IntValue(i);
}
void SetFloat(TValue& cell, double f);  // rounded to single; overflow raises
void SetObject(TValue& cell, TfObject* object);
void SetNative(TValue& cell, THostHandle handle);
void SetError(TValue& cell, int32_t number);
// Copy + AddRef; no source: null. The new value is counted before the old one
// is released, so assigning a cell to itself never passes through -1.
inline void AssignValue(TValue& dest, const TValue* source) {
  TValue v = source ? *source : TValue{tvNull, {0, 0, 0}, 0};
  AddRef(v);
  TValue old = dest;
  dest = v;
  Release(old);
}
inline void ClearValue(TValue& cell) {
  cell = NullValue();
}

// The single nearest to f; raises the overflow fault when f is finite but too
// large for a single, the invalid-operation fault when f is NaN.
float RoundToSingle(double f);

// Conversions.
int32_t ValueToInt(const TValue& v);
double ValueToFloat(const TValue& v);
bool IsTrue(const TValue& v);

// The text of a value (printing, concatenation, string comparison).
std::string ValueToText(const TValue& v);
// The same text appended to out, without a temporary for integers and strings.
void AppendValueText(std::string& out, const TValue& v);
// A value written as a script expression.
std::string ValueToSource(const TValue& v);
// The general-format text of a single (at most 15 significant digits).
std::string FloatToText(float f);
// The same for a wider number (the kernel's own constants, clocks).
std::string ExtendedToText(double d);

// The difference whose sign the comparison instructions read.
float CompareValues(const TValue& a, const TValue& b);

// Native-call helpers.
inline TValue* NativeArg(TValue* args, int i) {
  return args - i;
}
TfObject* ObjectOf(const TValue& v);
inline THostHandle NativeOf(const TValue& v) {
  return v.tag == tvNative ? v.payload : 0;
}

}  // namespace lumov
