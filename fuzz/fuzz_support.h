// What the fuzz targets share: a decoded picture read in every row, and the
// String class and main programs of classes that came out of the input.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "frontend/compile_driver.h"
#include "render/surface.h"
#include "resources/classes/class_resource.h"
#include "resources/tree/resource.h"
#include "runtime/vm/instance_pool.h"
#include "runtime/vm/process.h"
#include "runtime/vm/runtime_error.h"
#include "runtime/vm/string_object.h"

namespace lumov::fuzzing {

// Reads the last pixel of every row, so that a picture given too little
// memory for its size shows.
inline void TouchEveryRow(const TSurface& s) {
  uint32_t sum = 0;
  for (int32_t y = 0; y < s.Height(); ++y) sum += s.Row(y)[s.Width() - 1];
  (void)sum;
}

// A String class (just its body) added to root and made the string class, so
// that string literals work when code runs.
inline void AddStringClass(TResource& root) {
  auto* str = static_cast<TRTTI*>(root.Add(std::make_unique<TRTTI>("String")));
  static const std::string body = "_body;";
  CompileClass(*str, body, false);
  SetStringClass(str);
}

// Runs the main program of cls on a new object for a few slices: a program
// that never ends is cut off. A run-time error ends it as it would a game's.
inline void RunAFewSlices(TRTTI* cls) {
  TValue self = NullValue();
  try {
    SetObject(self, NewInstance(cls));
    TProcess* p = CreateProcess(ObjectOf(self), nullptr);
    for (int i = 0; i < 4 && !p->halted; ++i) Run(p, 20000);
    Kill(p);
    Destroy(p);
  } catch (const ERuntimeError&) {
  }
  SetNull(self);
}

}  // namespace lumov::fuzzing
