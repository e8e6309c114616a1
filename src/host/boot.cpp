#include "host/boot.h"

#include <memory>

#include "frontend/compile_driver.h"
#include "frontend/error_report.h"
#include "frontend/grammar_messages.h"
#include "frontend/snippet_eval.h"
#include "graphics/frame_draw_list.h"
#include "graphics/graphics_natives.h"
#include "graphics/pattern_resource.h"
#include "host/kernel_links.h"
#include "host/native_registration.h"
#include "host/ui/time_analyzer.h"
#include "pages/custom_resource.h"
#include "pages/page_construction.h"
#include "pages/program_stop.h"
#include "pages/ranking.h"
#include "platform/core/kernel_context.h"
#include "platform/fs/host_fs.h"
#include "platform/regex/regexp.h"
#include "resources/classes/class_resource.h"
#include "resources/files/file_fingerprint.h"
#include "resources/files/kernel_files.h"
#include "resources/files/kernel_fingerprint.h"
#include "resources/modules/module_resource.h"
#include "resources/tree/home_directory.h"
#include "resources/tree/resource.h"
#include "resources/tree/resource_paths.h"
#include "runtime/lib/string_natives.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/collector.h"
#include "runtime/vm/console_port.h"
#include "runtime/vm/process.h"
#include "runtime/vm/string_object.h"
#include "runtime/vm/value.h"

namespace lumov {
namespace {

// The tree read by boot. It lives until the kernel is ended on purpose
// (ShutDownKernel), never torn down at the program's end: ending the program
// is closing the window, and a teardown at exit would run script code
// (onDestroy snippets) while the process is already dismantling itself.
struct TKernelRoot {
  static constexpr TKernelSlot kKernelSlot = TKernelSlot::kKernelRoot;
  TResource* kernelRoot = nullptr;
};
TKernelRoot& Booted() {
  return KernelPart<TKernelRoot>();
}

TRTTI* CoreClass(TResource& root, const char* path) {
  return dynamic_cast<TRTTI*>(root.Lookup(path));
}

}  // namespace

TResource* KernelRoot() {
  return Booted().kernelRoot;
}

void ShutDownKernel() {
  StopProgram();
  // The objects only the tree's globals and lists held are collected while
  // the rest of the kernel is still there.
  if (TResource* root = RootResource()) root->ForgetScriptRefs();
  Collect(false);
  std::unique_ptr<TResource> root(Booted().kernelRoot);
  Booted().kernelRoot = nullptr;
  SetRootResource(nullptr);
  root.reset();
  SetStringClass(nullptr);
  SetObjectClass(nullptr);
  SetArrayClass(nullptr);
  EndKernel();
}

void InstallKernelHooks() {
  InstallTimeAnalyzer();
  RegisterClassResourceKind();
  InstallClassCompiler();
  InstallKernelLinks();
  InstallPageConstruction();
  InstallGraphicsKernelHooks();
  InstallCustomResourceKind();
  RegisterModuleResourceKind();
}

bool BootKernel(const std::string& home, std::string& error) {
  InstallKernelHooks();
  ConsolePrint("Welcome to Lumov System Ver " + ExtendedToText(1.22));
  ConsolePrint("Copyright (C) 2026 The Lumov Kernel Authors");
  ConsolePrint("");
  ConsolePrint("Starting System..");
  ConsolePrint("TValue=" + std::to_string(sizeof(TValue)));
  ConsolePrint("TVType=" + std::to_string(sizeof(TVType)));
  ConsolePrint("TfObject=" + std::to_string(TfObject::kHeaderSize + sizeof(TValue)));
  ConsolePrint("Extended=10");
  ConsolePrint("Loading Enviroment Values");
  LoadSettings(home);
  // The language chosen in Options › Language, unless LUMOV_LANGUAGE names one.
  if (!LanguageFromEnvironment()) {
    if (auto language = LanguageFromName(GetSetting("language"))) SetCatalogueLanguage(*language);
  }
  SetResourceBaseDir(home);
  SetHomeDirectory(home);
  SetConstructionHome(home);
  SetPatternHomeDir(home);
  ConsolePrint("Loading Modules..");
  ConsolePrint("Loading Kernel Resources..");
  try {
    Booted().kernelRoot =
        LoadResourceFile(ResolvePath("kernel\\resource.lumovres", home)).release();
    if (!Booted().kernelRoot) throw ERuntimeError(CatalogueText("Kernel resources are empty."));
    SetRootResource(Booted().kernelRoot);
    SetObjectClass(CoreClass(*Booted().kernelRoot, "classes.lang.Object"));
    SetStringClass(CoreClass(*Booted().kernelRoot, "classes.lang.String"));
    SetArrayClass(CoreClass(*Booted().kernelRoot, "classes.lang.Array"));
    ConsolePrint("Compiling Kernel Resources..");
    Booted().kernelRoot->Initialize();
  } catch (const ERuntimeError& e) {
    error = e.Message();
    ShowError(error, true);
    return false;
  }
  ConsolePrint("Setting Native Interfaces..");
  RunState().rootProcess = nullptr;
  try {
    BindKernelNatives();
    LoadKernelPatterns();
  } catch (const ERuntimeError& e) {
    error = e.Message();
    ShowError(error, true);
    return false;
  }
  // The kernel's fingerprint: every file the kernel library is made of.
  TPageFileEnum files;
  Booted().kernelRoot->ForEach(files);
  SetKernelFingerprint(static_cast<uint32_t>(KernelFilesFingerprint(files.Files(), home)));
  // A module that fails (a class that does not compile, a missing linked
  // file, a resource that never becomes ready) ends the boot like the
  // kernel library would.
  try {
    LoadModules();
  } catch (const ERuntimeError& e) {
    error = e.Message();
    ShowError(error, true);
    return false;
  }
  ConsolePrint("Ready");
  return true;
}

}  // namespace lumov
