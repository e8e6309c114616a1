// The kernel routines a module library reaches through its table. They are
// called from C code, so no exception may leave them: a fault inside one
// (a broken reference count) is shown on the console and the routine returns.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "resources/classes/class_resource.h"
#include "resources/modules/module_resource.h"
#include "runtime/vm/console_port.h"
#include "runtime/vm/runtime_error.h"
#include "runtime/vm/value.h"

namespace lumov {
namespace {

static_assert(sizeof(LumovValue) == sizeof(TValue));
static_assert(alignof(LumovValue) == alignof(TValue));

TValue* Cell(LumovValue* v) {
  return reinterpret_cast<TValue*>(v);
}
const TValue* Cell(const LumovValue* v) {
  return reinterpret_cast<const TValue*>(v);
}

template <typename F>
void Guarded(F&& body) {
  try {
    body();
  } catch (const ERuntimeError& e) {
    ConsolePrint(e.Message());
  } catch (const std::exception& e) {
    ConsolePrint(e.what());
  }
}

// A module's routine has the C type LumovNative, the kernel calls natives as
// TNativeRoutine; the two lay their arguments out alike but are different
// types, so each bound routine is reached through a trampoline of its own.
constexpr int kMaxModuleNatives = 1024;
std::array<LumovNative, kMaxModuleNatives> moduleRoutines{};
int moduleRoutineCount = 0;

template <int N>
void Trampoline(TValue* receiver, int32_t count, int32_t reserved) {
  moduleRoutines[N](reinterpret_cast<LumovValue*>(receiver), count, reserved);
}

template <int... N>
constexpr std::array<TNativeRoutine, sizeof...(N)> MakeTrampolines(
    std::integer_sequence<int, N...>) {
  return {&Trampoline<N>...};
}

constexpr std::array<TNativeRoutine, kMaxModuleNatives> kTrampolines =
    MakeTrampolines(std::make_integer_sequence<int, kMaxModuleNatives>{});

// The kernel routine that calls routine; nullptr when every trampoline is taken.
TNativeRoutine TrampolineFor(LumovNative routine) {
  for (int i = 0; i < moduleRoutineCount; ++i) {
    if (moduleRoutines[i] == routine) return kTrampolines[i];
  }
  if (moduleRoutineCount == kMaxModuleNatives) return nullptr;
  moduleRoutines[moduleRoutineCount] = routine;
  return kTrampolines[moduleRoutineCount++];
}

void BindModuleNative(const char* className, const char* methodName, LumovNative routine) {
  if (!className || !methodName || !routine) return;
  Guarded([&] {
    TResource* root = RootResource();
    auto* cls = root ? dynamic_cast<TRTTI*>(root->Lookup(className)) : nullptr;
    if (!cls) return;
    TNativeRoutine trampoline = TrampolineFor(routine);
    if (!trampoline) {
      ConsolePrint(std::string("Too many module natives: ") + methodName + " is not bound");
      return;
    }
    BindNative(*cls, methodName, trampoline);
  });
}

LumovValue* ThisOf(LumovValue* args) {
  return args;
}

LumovValue* ArgumentOf(LumovValue* args, int32_t index) {
  if (!args || index < 1) return nullptr;
  return args - index;
}

int32_t TagOf(const LumovValue* value) {
  return value ? value->tag : static_cast<int32_t>(tvNull);
}

int32_t IntegerOf(const LumovValue* value) {
  if (!value) return 0;
  const TValue& v = *Cell(value);
  switch (v.tag) {
    case tvInt:
      return v.AsInt();
    case tvFloat: {
      float f = std::trunc(v.AsFloat());
      // Out-of-range and NaN floats have no integer; they clamp (NaN gives 0).
      if (std::isnan(f)) return 0;
      if (f >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
      if (f < -2147483648.0f) return std::numeric_limits<int32_t>::min();
      return static_cast<int32_t>(f);
    }
    case tvObject:
      return 1;
    default:
      return 0;
  }
}

int32_t TextOf(const LumovValue* value, char* buffer, int32_t bufferSize) {
  std::string text;
  if (value) Guarded([&] { text = ValueToText(*Cell(value)); });
  if (buffer && bufferSize > 0) {
    size_t n = std::min(text.size(), static_cast<size_t>(bufferSize) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
  }
  return static_cast<int32_t>(
      std::min(text.size(), static_cast<size_t>(std::numeric_limits<int32_t>::max())));
}

void CopyValue(LumovValue* destination, const LumovValue* source) {
  if (!destination) return;
  Guarded([&] { AssignValue(*Cell(destination), source ? Cell(source) : nullptr); });
}

void SetInteger(LumovValue* value, int32_t integer) {
  if (!value) return;
  Guarded([&] { SetInt(*Cell(value), integer); });
}

const LumovModuleTable kTable = {BindModuleNative, ThisOf, ArgumentOf, TagOf,
                                 IntegerOf,        TextOf, CopyValue,  SetInteger};

}  // namespace

const LumovModuleTable& ModuleRoutineTable() {
  return kTable;
}

}  // namespace lumov
