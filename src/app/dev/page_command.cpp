// lumov-dev page PAGE.cmml [--frames N] [--home DIR]: boots the kernel
// library, opens the page as the player does (its project, its classes, its
// construction program) and runs the page's root process N frames (default
// 1), one run of 123456 instructions per frame, carrying out page switches
// between frames. Then the page is stopped. Prints go to standard output;
// console lines, message boxes and the count of live objects before and after
// the stop go to standard error.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/dev/dev_command.h"
#include "app/dev/dev_output.h"
#include "app/dev/dev_session.h"
#include "pages/generator.h"
#include "pages/page_construction.h"
#include "pages/page_loader.h"
#include "pages/project_manager.h"
#include "platform/core/text_codec.h"
#include "platform/fs/host_fs.h"
#include "resources/classes/class_resource.h"
#include "resources/tree/resource.h"
#include "runtime/vm/console_port.h"
#include "runtime/vm/counters.h"
#include "runtime/vm/process.h"

namespace lumov {
namespace {

void SetGlobalInt(const char* name, int32_t value) {
  TResource* root = RootResource();
  TResource* global = root ? root->Lookup(name) : nullptr;
  if (TValue* cell = global ? global->ValueRef() : nullptr) SetInt(*cell, value);
}

int Usage() {
  std::fprintf(stderr, "usage: lumov-dev page PAGE.cmml [--frames N] [--home DIR] [-v]\n");
  return 1;
}

int RunPageCommand(int argc, char** argv) {
  long frames = 1;
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0) {
      if (i + 1 >= argc) return Usage();
      char* end = nullptr;
      errno = 0;
      frames = std::strtol(argv[++i], &end, 10);
      if (!end || *end != '\0' || end == argv[i] || frames < 0 || errno == ERANGE) return Usage();
    } else {
      rest.push_back(argv[i]);
    }
  }
  TDevSession session;
  std::vector<std::string> files;
  if (!session.ParseArguments(static_cast<int>(rest.size()), rest.data(), files) ||
      files.size() != 1) {
    return Usage();
  }
  SplitConsoleOutput(session.Verbose());
  if (!session.Boot()) return 1;
  std::string home = ResourceBaseDir();
  InstallPageConstruction();
  SetConstructionHome(home);
  PageState().currentDirectory = home;
  BindNatives(GeneratorNatives());
  BindNatives(ProjectNatives());
  BindNatives(PageConstructionNatives());

  std::string absolute = std::filesystem::absolute(files[0]).lexically_normal().string();
  std::string page = KernelPathFromHost(absolute);
  if (!OpenPageFile(page, false)) {
    std::fprintf(stderr, "the page did not start\n");
    return 1;
  }
  for (long frame = 0; frame < frames && RunState().rootProcess; ++frame) {
    SetGlobalInt("$_doDraw", 1);
    RunState().preempted = false;
    if (!RunState().rootProcess->halted) Run(RunState().rootProcess, kUnlimitedSteps);
    PerformPendingPage();
  }
  int32_t before = Counters().liveObjects;
  StopProgram();
  WriteKernelLine(stderr, "live objects: " + std::to_string(before) + " before the stop, " +
                              std::to_string(Counters().liveObjects) + " after");
  return 0;
}

TDevCommandRegistration registration{{"page", "page PAGE.cmml [--frames N] [--home DIR] [-v]",
                                      "open a page and run its root process frame by frame",
                                      RunPageCommand}};

}  // namespace
}  // namespace lumov
