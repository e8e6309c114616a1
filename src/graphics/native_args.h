// Reading the arguments of the graphics natives: argument i (1-based) is the
// cell NativeArg(receiver, i); integers are read as ValueToInt reads them (a
// real truncated, an object as 1, anything else 0). An argument beyond those
// given reads as absent. Internal to the graphics natives.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/sprite.h"
#include "runtime/vm/value.h"

namespace lumov::graphics_args {

inline int32_t IntArg(TValue* receiver, int32_t count, int32_t i, int32_t absent = 0) {
  return i <= count ? ValueToInt(*NativeArg(receiver, i)) : absent;
}

inline double RealArg(TValue* receiver, int32_t count, int32_t i, double absent = 0) {
  return i <= count ? ValueToFloat(*NativeArg(receiver, i)) : absent;
}

inline bool BoolArg(TValue* receiver, int32_t count, int32_t i) {
  return i <= count && IsTrue(*NativeArg(receiver, i));
}

inline std::string TextArg(TValue* receiver, int32_t count, int32_t i) {
  return i <= count ? ValueToText(*NativeArg(receiver, i)) : std::string();
}

inline bool NullArg(TValue* receiver, int32_t count, int32_t i) {
  return i > count || NativeArg(receiver, i)->tag == tvNull;
}

// Script integers wrap: a - b in 32 bits.
inline int32_t WrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// The receiver object as a sprite owner (0 when the receiver is no object).
inline TSpriteOwner ReceiverOwner(const TValue* receiver) {
  return receiver->tag == tvObject ? receiver->payload : 0;
}

}  // namespace lumov::graphics_args
