// Calling a native routine from C++ with the interpreter's convention: the
// receiver cell with the arguments below it, on the script heap. Used by the
// host (snippet-free calls) and by tests of natives.
#pragma once

#include <initializer_list>
#include <vector>

#include "runtime/vm/function.h"
#include "runtime/vm/value.h"

namespace lumov {

class TNativeInvocation {
 public:
  // Counted copies of receiver and args are placed in fresh cells.
  TNativeInvocation(const TValue& receiver, std::initializer_list<TValue> args);
  TNativeInvocation(const TValue& receiver, const std::vector<TValue>& args);
  ~TNativeInvocation();  // releases every cell and frees them
  TNativeInvocation(const TNativeInvocation&) = delete;
  TNativeInvocation& operator=(const TNativeInvocation&) = delete;

  // Calls the routine; answers the receiver cell (the result).
  TValue& Call(TNativeRoutine routine);
  TValue& Result() { return *receiver_; }
  TValue& Arg(int i) { return *NativeArg(receiver_, i); }

 private:
  void Init(const TValue& receiver, const TValue* args, size_t count);
  THeapAddr block_ = 0;
  size_t count_ = 0;
  TValue* receiver_ = nullptr;
};

}  // namespace lumov
