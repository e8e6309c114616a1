/*
 * Lays out a native call's cells in one heap block, takes the result from the receiver cell, and
 * at the end releases whatever the cells then hold.
 */
#include "runtime/vm/native_invoke.h"

namespace lumov {

TNativeInvocation::TNativeInvocation(const TValue& receiver, std::initializer_list<TValue> args) {
  Init(receiver, args.begin(), args.size());
}

TNativeInvocation::TNativeInvocation(const TValue& receiver, const std::vector<TValue>& args) {
  Init(receiver, args.data(), args.size());
}

void TNativeInvocation::Init(const TValue& receiver, const TValue* args, size_t count) {
  count_ = count;
  block_ = HeapAlloc(8 * (count + 1));
  // With two arguments, indexes 0, 1 and 2 hold argument 2, argument 1 and the receiver.
  receiver_ = HeapPtr<TValue>(block_) + count;  // arguments lie below the receiver
  AssignValue(*receiver_, &receiver);
  for (size_t i = 0; i < count; ++i)
    AssignValue(*NativeArg(receiver_, static_cast<int>(i + 1)), &args[i]);
}

TNativeInvocation::~TNativeInvocation() {
  for (size_t i = 0; i <= count_; ++i) {
    // An exception leaving a destructor would terminate the program; swallowing it also lets the
    // remaining cells and the block be freed.
    try {
      Release(HeapPtr<TValue>(block_)[i]);
    } catch (...) {
    }
  }
  HeapFree(block_, 8 * (count_ + 1));
}

TValue& TNativeInvocation::Call(TNativeRoutine routine) {
  routine(receiver_, static_cast<int32_t>(count_), 0);
  return *receiver_;
}

}  // namespace lumov
