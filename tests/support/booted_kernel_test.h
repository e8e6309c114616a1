// The set-up shared by the tests that compile and run kernel classes in
// process: the class compiler and snippet links, the kernel script library
// booted as the root tree with its Object, String and Array classes, classes
// added from source files, and main programs run to their end.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>

#include "frontend/compile_driver.h"
#include "frontend/snippet_eval.h"
#include "platform/fs/host_fs.h"
#include "resources/classes/class_resource.h"
#include "resources/tree/resource.h"
#include "resources/tree/resource_paths.h"
#include "runtime/vm/instance_pool.h"
#include "runtime/vm/process.h"
#include "runtime/vm/string_object.h"

namespace lumov::testing {

class BootedKernelTest : public ::testing::Test {
 protected:
  // The class resource kind, the class compiler and the snippet links.
  static void InstallCompiler() {
    RegisterClassResourceKind();
    InstallClassCompiler();
    static TSnippetLinks snippetLinks;
    SetKernelLinks(&snippetLinks);
  }

  // Loads the kernel library of `home` (a kernel path whose kernel folder
  // holds resource.lumovres, the resource base directory from now on) as the
  // root tree, names its Object, String and Array classes, compiles it and
  // binds the natives. Answers the tree; nullptr after a failure it reports.
  static std::unique_ptr<TResource> BootKernelLibrary(
      const std::string& home, std::initializer_list<const TNativeGroup*> natives) {
    InstallCompiler();
    SetResourceBaseDir(home);
    std::unique_ptr<TResource> root =
        LoadResourceFile(ResolvePath("kernel\\resource.lumovres", home));
    if (!root) {
      ADD_FAILURE() << "no kernel library in " << home;
      return nullptr;
    }
    SetRootResource(root.get());
    SetObjectClass(dynamic_cast<TRTTI*>(root->Lookup("classes.lang.Object")));
    SetStringClass(dynamic_cast<TRTTI*>(root->Lookup("classes.lang.String")));
    SetArrayClass(dynamic_cast<TRTTI*>(root->Lookup("classes.lang.Array")));
    if (!root->Initialize()) ADD_FAILURE() << "the kernel library does not compile";
    for (const TNativeGroup* group : natives) BindNatives(*group);
    return root;
  }

  // Undoes what BootKernelLibrary set and drops the tree.
  static void ShutDownKernelLibrary(std::unique_ptr<TResource>& root) {
    SetRootResource(nullptr);
    root.reset();
    SetStringClass(nullptr);
    SetObjectClass(nullptr);
    SetArrayClass(nullptr);
  }

  // Writes `source` to `file`, adds a class of that name reading it to `list`
  // and compiles what the tree `root` has not compiled yet. Answers the class:
  // look at its `compiled`.
  static TRTTI* AddClassFile(TResource& root, TResource& list, const std::string& name,
                             const std::filesystem::path& file, const std::string& source) {
    std::ofstream(file, std::ios::binary) << source;
    auto cls = std::make_unique<TRTTI>(name);
    cls->SetSrc(KernelPathFromHost(file.string()));
    auto* added = static_cast<TRTTI*>(list.Add(std::move(cls)));
    try {
      root.Initialize();
    } catch (const std::exception& e) {
      ADD_FAILURE() << name << ": " << e.what();
    }
    return added;
  }

  // Runs the main program of `cls` on a new object, kept in `self`, to its
  // end; answers the process status (0, or 2 after an error).
  static int RunMainOn(TValue& self, TRTTI* cls) {
    SetObject(self, NewInstance(cls));
    TProcess* p = CreateProcess(ObjectOf(self), nullptr);
    RunToEnd(p);
    const int status = p->status;
    Destroy(p);
    return status;
  }
  static int RunMain(TRTTI* cls) {
    TValue self = NullValue();
    const int status = RunMainOn(self, cls);
    SetNull(self);
    return status;
  }

  // The text of a $ global of the tree, or "<none>" when it has none.
  static std::string GlobalText(TResource& root, const std::string& name) {
    TResource* g = root.Lookup(name);
    return g && g->ValueRef() ? ValueToText(*g->ValueRef()) : "<none>";
  }
};

}  // namespace lumov::testing
