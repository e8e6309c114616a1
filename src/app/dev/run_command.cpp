// lumov-dev run [--home DIR] MAIN.lumov [MORE.lumov ...]: boots the kernel
// library, adds the classes, and runs a new object of the first one to the
// end of its main program, slice after slice. Prints go to standard output;
// every other console line and message box goes to standard error.
#include <cstdio>
#include <string>

#include "app/dev/dev_command.h"
#include "app/dev/dev_output.h"
#include "app/dev/dev_session.h"
#include "platform/core/text_codec.h"
#include "resources/classes/class_resource.h"
#include "resources/tree/resource.h"
#include "runtime/vm/console_port.h"
#include "runtime/vm/instance_pool.h"
#include "runtime/vm/process.h"
#include "runtime/vm/runtime_error.h"

namespace lumov {
namespace {

int RunRun(int argc, char** argv) {
  TDevSession session;
  std::vector<std::string> files;
  if (!session.ParseArguments(argc, argv, files) || files.empty()) {
    std::fprintf(stderr, "usage: lumov-dev run [--home DIR] [-v] MAIN.lumov [MORE.lumov ...]\n");
    return 1;
  }
  SplitConsoleOutput(session.Verbose());
  if (!session.Boot()) return 1;
  std::vector<TRTTI*> classes;
  for (const std::string& f : files) {
    TRTTI* cls = session.AddClassFile(f);
    if (!cls) return 1;
    classes.push_back(cls);
  }
  try {
    session.InitializeClasses();
  } catch (const ERuntimeError& e) {
    WriteKernelLine(stderr, e.Message());
    return 1;
  }
  TValue self = NullValue();
  TProcess* p = nullptr;
  try {
    SetObject(self, NewInstance(classes[0]));
    p = CreateProcess(ObjectOf(self), nullptr);
  } catch (const ERuntimeError& e) {
    WriteKernelLine(stderr, e.Message());
    return 2;
  }
  RunToEnd(p);
  int status = p->status == 2 ? 2 : 0;
  Destroy(p);
  SetNull(self);
  return status;
}

TDevCommandRegistration registration{{"run", "run [--home DIR] [-v] MAIN.lumov [MORE.lumov ...]",
                                      "run a class's main program with the kernel library",
                                      RunRun}};

}  // namespace
}  // namespace lumov
