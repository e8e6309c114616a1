/*
 * Implements the natives of the script class System. The handlers that act do so by storing a
 * value in the kernel settings or the run state, or by writing the answer into the receiver;
 * leaving the program is likewise just a flag.
 */
#include "host/system_natives.h"

#include "host/kernel_settings.h"
#include "runtime/vm/process.h"

namespace lumov {

namespace {

void Exit(TValue*, int32_t, int32_t) {
  KernelSettings().exitRequested = true;
}

// The development environment is not part of this host: the window closes.
void OpenIde(TValue*, int32_t, int32_t) {
  KernelSettings().exitRequested = true;
}

void Nothing(TValue*, int32_t, int32_t) {}

void Version(TValue* receiver, int32_t, int32_t) {
  SetInt(*receiver, 1220);
}

void SetStackSize(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  RunState().stackSizeSetting = ValueToInt(*NativeArg(receiver, 1));
}

// The optional second argument is handled on its own: arguments 5 and 3 set the cap to 3 but leave
// the period alone, since 5 is not above 9.
void SetFrameRate(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  if (count >= 2) {
    int32_t cap = ValueToInt(*NativeArg(receiver, 2));
    if (cap > 0) KernelSettings().catchUpCap = cap;
  }
  int32_t period = ValueToInt(*NativeArg(receiver, 1));
  if (period > 9) KernelSettings().framePeriodMs = period;
}

}  // namespace

const TNativeGroup& SystemNatives() {
  static const TNativeGroup group = {
      {"System", "_n_exit", Exit},
      {"System", "_n_openIDE", OpenIde},
      {"System", "_n_editCode", Nothing},
      {"System", "_n_version", Version},
      {"System", "_n_setStackSize", SetStackSize},
      {"System", "_n_setFrameRate", SetFrameRate},
  };
  return group;
}

}  // namespace lumov
