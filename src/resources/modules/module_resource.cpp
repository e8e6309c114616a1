/*
 * Turns `module` elements into resources that hold a shared library, and brings the module folders
 * into the resource tree. LoadModules registers the element kind first, so that linking a folder's
 * file can already make its modules and load their libraries. It then initializes the `modules`
 * branch and sends a visitor through it that calls each library's entry point.
 */
#include "resources/modules/module_resource.h"

#include <memory>

#include "platform/fs/host_fs.h"
#include "platform/modules/module_library.h"
#include "resources/markup/markup.h"
#include "resources/tree/home_directory.h"
#include "resources/tree/resource_paths.h"

namespace lumov {
namespace {

std::unique_ptr<TResource> MakeModuleWithoutLibrary(const TSGML& element,
                                                    const std::string& baseDir) {
  auto module = std::make_unique<TModuleRes>();
  ReadCommonAttributes(*module, element, baseDir);
  return module;
}

std::unique_ptr<TResource> MakeModule(const TSGML& element, const std::string& baseDir) {
  auto module = MakeModuleWithoutLibrary(element, baseDir);
  // The cast holds because MakeModuleWithoutLibrary makes nothing but a TModuleRes.
  static_cast<TModuleRes*>(module.get())->Load();
  return module;
}

// Only text is folded to lower case, so tail must be given in lower case: ".dll" matches "A.DLL",
// but ".DLL" would match no name.
bool EndsWithNoCase(const std::string& text, std::string_view tail) {
  if (text.size() < tail.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i) {
    char c = text[text.size() - tail.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != tail[i]) return false;
  }
  return true;
}

}  // namespace

std::string ModulesFolder() {
  return ResolvePath("Kernel\\modules", HomeDirectory());
}

std::string ModuleLibraryPath(const std::string& src) {
  if (!EndsWithNoCase(src, ".dll")) return src;
  return src.substr(0, src.size() - 4) + ".so";
}

void TModuleRes::Load() {
  // A second call keeps the library already held.
  if (library_ || Src().empty()) return;
  // A library that cannot be loaded is skipped silently; the handle stays empty.
  std::string why;
  library_ =
      LoadConfinedLibrary(HostPathFor(ModuleLibraryPath(Src())), HostPathFor(ModulesFolder()), why);
}

bool TModuleRes::CallEntryPoint(const LumovModuleTable& table) {
  // The export comes back untyped; the cast below relies on the library defining initModule with
  // the LumovInitModule signature.
  void* entry = LibraryExport(library_, "initModule");
  if (!entry) return false;
  reinterpret_cast<LumovInitModule>(entry)(&table);
  return true;
}

void TModuleInitializer::Visit(TResource* resource) {
  if (auto* module = dynamic_cast<TModuleRes*>(resource)) module->CallEntryPoint(table_);
}

void RegisterModuleResourceKind(TModuleLoading loading) {
  RegisterResourceKind(
      "module", loading == TModuleLoading::kLoadLibrary ? MakeModule : MakeModuleWithoutLibrary);
}

void LoadModules() {
  RegisterModuleResourceKind();
  TResource* root = RootResource();
  TResource* modules = root ? root->FindChild("modules") : nullptr;
  if (!modules) return;
  const std::string folder = ModulesFolder();
  const std::string hostFolder = HostPathFor(folder);
  for (const std::string& name : ListDirectories(folder)) {
    // A dotted folder name could not be a single name below `modules`.
    if (name.find('.') != std::string::npos) continue;
    // A folder "Foo" must hold "Foo\Foo.lumovres", which is linked as "modules.Foo".
    std::string file = ResolvePath(name + "\\" + name + ".lumovres", folder);
    // The file must be the folder's own, not a link to somewhere else.
    if (!FileExists(file) || !IsInsideFolder(HostPathFor(file), hostFolder)) continue;
    AttachNew(file, "modules." + name, TAttachKind::kLink);
  }
  // Must run before the entry points: they bind natives to classes by name, and a bind whose class
  // is not found is dropped without a message.
  modules->Initialize();
  TModuleInitializer initializer(ModuleRoutineTable());
  modules->ForEach(initializer);
}

}  // namespace lumov
