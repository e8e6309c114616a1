// Pattern resources and the loading of the kernel's and the page's patterns.
#include "graphics/pattern_resource.h"

#include "graphics/pattern.h"
#include "platform/core/kernel_context.h"
#include "platform/fs/host_fs.h"
#include "resources/markup/markup.h"
#include "resources/tree/resource_paths.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/console_port.h"

namespace lumov {
namespace {

// The folder the missing picture is read from, and the patterns the kernel library cut.
struct TPatternHome {
  static constexpr TKernelSlot kKernelSlot = TKernelSlot::kPatternHome;
  std::string patternHome;
  int32_t kernelPatternCount = 0;
};
TPatternHome& Home() {
  return KernelPart<TPatternHome>();
}

std::unique_ptr<TResource> MakePattern(const TSGML& element, const std::string& baseDir) {
  auto pattern = std::make_unique<TCPat>();
  ReadCommonAttributes(*pattern, element, baseDir);
  return pattern;
}

std::string MissingPicturePath() {
  return ResolvePath(kMissingPicture,
                     Home().patternHome.empty() ? ResourceBaseDir() : Home().patternHome);
}

// A child list of the root, or of its child: found by name only (no class
// short names, no globals made on the way).
TResource* Child(TResource* parent, std::string_view name) {
  return parent != nullptr ? parent->FindChild(name) : nullptr;
}

// The cell of the `$` global the resource is named after; nullptr for any
// other name, so that a misnamed resource never writes into a class value.
TValue* GlobalCell(const std::string& name) {
  TResource* root = RootResource();
  if (root == nullptr || name.size() < 2 || name[0] != '$') return nullptr;
  if (name.find('.') != std::string::npos) return nullptr;
  TResource* global = root->Lookup(name);
  return global != nullptr ? global->ValueRef() : nullptr;
}

}  // namespace

void TCPat::InitStep(TInitContext& context) {
  // The first number this picture's patterns get.
  if (TValue* cell = GlobalCell(Name())) SetInt(*cell, PatternList().Count());
  std::string file = Src();
  if (!FileExists(file)) {
    if (!missingReported_) {
      ShowError(HostPathText(file) + CatalogueText(": No such bmp/png file."), true);
    }
    missingReported_ = true;
    file = MissingPicturePath();
  }
  try {
    PatternList().AddImage(PatternCache(), file);
  } catch (const EImageLoadError& e) {
    ShowError(e.what(), true);
    ++context.failed;
    return;
  }
  ++context.done;
}

void TCPat::SaveTo(std::vector<std::string>& lines, const std::string&) {
  lines.push_back("<cpattern name=\"" + EscapeValue(Name()) + "\" src=\"" +
                  EscapeValue(MakeRelative(Src(), ResourceBaseDir())) + "\"/>");
}

void RegisterPatternResourceKind() {
  RegisterResourceKind("cpattern", MakePattern);
}

void SetPatternHomeDir(std::string_view homeKernelPath) {
  Home().patternHome = std::string(homeKernelPath);
}

void ReloadAllPatterns() {
  TResource* page = Child(Child(RootResource(), "usr"), "patterns");
  TResource* kernel = Child(RootResource(), "patterns");
  if (page == nullptr || kernel == nullptr) return;
  PatternList().Truncate(0);
  kernel->Initialize();
  page->Initialize();
}

void LoadKernelPatterns() {
  Home().kernelPatternCount = PatternList().Count();
  ReloadAllPatterns();
}

int32_t KernelPatternCount() {
  return Home().kernelPatternCount;
}

bool LoadPagePatterns() {
  PatternList().Truncate(Home().kernelPatternCount);
  bool loaded = false;
  if (TResource* page = Child(Child(RootResource(), "usr"), "patterns")) {
    bool initialized = page->Initialize();
    auto* list = dynamic_cast<TResourceList*>(page);
    loaded = initialized && (!list || list->Count() > 0);
  }
  ReloadAllPatterns();
  return loaded;
}

}  // namespace lumov
