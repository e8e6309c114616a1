/*
 * Prepares the resource tree that a lumov-dev command works in and puts class files from the
 * command line into it. ParseArguments settles the home folder, Boot builds the tree from it, and
 * only then can AddClassFile hang classes under the root. Paths arrive in host form and are made
 * absolute, then converted to kernel form for the file calls.
 */
#include "app/dev/dev_session.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "host/boot.h"
#include "platform/core/executable_folder.h"
#include "platform/core/text_codec.h"
#include "platform/fs/host_fs.h"
#include "resources/classes/class_resource.h"
#include "resources/tree/home_directory.h"
#include "resources/tree/resource.h"
#include "runtime/vm/catalogue.h"

namespace lumov {
namespace {

// Drops only the last extension: "dir/Foo.lumov" gives "Foo", "Foo.x.lumov" gives "Foo.x".
std::string BaseNameWithoutExtension(const std::string& path) {
  return std::filesystem::path(path).stem().string();
}

}  // namespace

TDevSession::TDevSession() = default;
// The tree stays to the end of the program, as the player's does.
TDevSession::~TDevSession() {
  (void)bareRoot_.release();
}

// Options and files may be mixed in any order. Fails only when --home comes last without a folder;
// an empty file list still succeeds, so the caller checks for it.
bool TDevSession::ParseArguments(int argc, char** argv, std::vector<std::string>& files) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--home") == 0) {
      if (i + 1 >= argc) return false;
      home_ = argv[++i];
    } else if (std::strcmp(argv[i], "-v") == 0 || std::strcmp(argv[i], "--verbose") == 0) {
      verbose_ = true;
    } else {
      files.emplace_back(argv[i]);
    }
  }
  if (home_.empty()) home_ = ExecutableFolder();
  return true;
}

bool TDevSession::Boot() {
  std::string absoluteHome = std::filesystem::absolute(home_).lexically_normal().string();
  SetCatalogueHome(absoluteHome);
  std::string home = KernelPathFromHost(absoluteHome);
  // A home with this file gets the full kernel boot; any other folder gets a bare tree, enough to
  // hold classes.
  if (FileExists(ResolvePath("kernel\\resource.lumovres", home))) {
    std::string error;
    // The boot has shown its error.
    if (!BootKernel(home, error)) return false;
    return true;
  }
  InstallKernelHooks();
  SetResourceBaseDir(home);
  SetHomeDirectory(home);
  bareRoot_ = ParseResource(
      "<resourcelist name=\"root\"><resourcelist name=\"usrglobal\"></resourcelist>"
      "<resourcelist name=\"classes\"></resourcelist></resourcelist>");
  // The root is registered as a plain pointer while bareRoot_ keeps ownership.
  SetRootResource(bareRoot_.get());
  return bareRoot_ != nullptr;
}

TRTTI* TDevSession::AddClassFile(const std::string& hostPath) {
  std::string absolute = std::filesystem::absolute(hostPath).lexically_normal().string();
  if (!FileExists(KernelPathFromHost(absolute))) {
    std::fprintf(stderr, "cannot read %s\n", hostPath.c_str());
    return nullptr;
  }
  auto cls = std::make_unique<TRTTI>(Utf8ToCp932(BaseNameWithoutExtension(absolute)));
  cls->SetSrc(KernelPathFromHost(absolute));
  TResource* root = RootResource();
  if (!root) return nullptr;
  // The list is made for the first class and reused after that, so InitializeClasses reaches every
  // added class with one call.
  if (!classes_) {
    auto list = std::make_unique<TResourceList>();
    list->SetName("devclasses");
    classes_ = static_cast<TResourceList*>(root->Add(std::move(list)));
    if (!classes_) return nullptr;
  }
  // The tree takes ownership; the caller's pointer only refers to the class.
  return static_cast<TRTTI*>(classes_->Add(std::move(cls)));
}

void TDevSession::InitializeClasses() {
  if (classes_) classes_->Initialize();
}

std::optional<std::string> TDevSession::ReadSource(const std::string& hostPath) {
  std::string absolute = std::filesystem::absolute(hostPath).lexically_normal().string();
  std::string problem;
  std::optional<std::string> text = ReadTextFile(KernelPathFromHost(absolute), &problem);
  // A described problem is kernel text and needs converting; without one, the path is reported as
  // the user typed it.
  if (!text && !problem.empty()) {
    std::fprintf(stderr, "%s\n", Cp932ToUtf8(problem).c_str());
  } else if (!text) {
    std::fprintf(stderr, "cannot read %s\n", hostPath.c_str());
  }
  return text;
}

}  // namespace lumov
