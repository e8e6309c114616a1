// Modules: folders below Kernel\modules of the home folder, each holding a
// resource file of the folder's name. The file declares script classes and,
// through `module` elements, shared libraries. At the end of boot every module
// folder is linked below `modules`, its classes are compiled, and each
// library's exported initModule is called with the kernel's routine table
// (platform/modules/lumov_module.h), through which it binds its own functions
// as native methods of the module's classes.
//
// Only libraries inside the Kernel\modules tree are ever loaded: a src that
// leaves it, or a link that points out of it, leaves the module unloaded.
// A src naming a ".dll" is looked up as the shared object of the same base
// name (".so").
#pragma once

#include <string>

#include "platform/modules/lumov_module.h"
#include "resources/tree/resource.h"

namespace lumov {

// A module library. The library is loaded when the resource is made; one that
// cannot be loaded (missing, outside the modules folder, not a library) leaves
// the handle empty. The kind takes no part in initialization passes and writes
// no markup.
class TModuleRes : public TResource {
 public:
  TModuleRes() = default;
  const char* TypeName() const override { return "TModuleRes"; }

  // The loaded library, or nullptr.
  void* Library() const { return library_; }
  // Loads the library src names (see above); nothing when src is empty.
  void Load();
  // Calls the library's initModule with the table, when it exports one.
  // Answers whether it was called.
  bool CallEntryPoint(const LumovModuleTable& table);

 private:
  void* library_ = nullptr;
};

// Calls the entry point of every TModuleRes it visits.
class TModuleInitializer : public TResourceIterator {
 public:
  explicit TModuleInitializer(const LumovModuleTable& table) : table_(table) {}
  void Visit(TResource* resource) override;

 private:
  const LumovModuleTable& table_;
};

// Registers the markup tag "module". Tools that only show a tree make module
// resources without loading their libraries.
enum class TModuleLoading { kLoadLibrary, kWithoutLibrary };
void RegisterModuleResourceKind(TModuleLoading loading = TModuleLoading::kLoadLibrary);

// The folder module libraries must lie in: Kernel\modules of the home folder,
// as a kernel path.
std::string ModulesFolder();

// The shared object a module src names: a ".dll" (any case) becomes ".so".
std::string ModuleLibraryPath(const std::string& src);

// The kernel routines handed to initModule.
const LumovModuleTable& ModuleRoutineTable();

// Links every module folder below `modules` (modules.D for a folder D holding
// D.lumovres), initializes `modules` (compiling the module classes) and calls
// every module library's initModule. Raises EResourceError like any
// initialization of the tree. Nothing happens without a `modules` list at the
// root or a modules folder.
void LoadModules();

}  // namespace lumov
