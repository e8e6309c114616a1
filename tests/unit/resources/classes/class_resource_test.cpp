#include "resources/classes/class_resource.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/fs/host_fs.h"
#include "resources/classes/class_alias.h"
#include "resources/tree/resource.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/console_port.h"
#include "runtime/vm/function.h"
#include "runtime/vm/instance_pool.h"
#include "runtime/vm/runtime_error.h"
#include "runtime/vm/symbols.h"
#include "support/test_host.h"

namespace lumov::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> boxes;
int compilations = 0;

// Stands in for the compiler: "extends NAME" waits for NAME; a source with
// "broken" fails; anything else compiles to a class with one native "nat".
int FakeCompiler(TRTTI& cls, const std::string& source, bool) {
  ++compilations;
  // A real failure is both marked on the class and returned as 1, unlike a class that is only
  // waiting, which returns 0.
  if (source.find("broken") != std::string::npos) {
    cls.failed = true;
    return 1;
  }
  cls.failed = false;
  size_t at = source.find("extends ");
  if (at != std::string::npos) {
    // The 8 is the length of "extends ". For "extends Parent;" the semicolon is at 14, so 14 - 0 -
    // 8 = 6 characters are taken: "Parent".
    std::string parent = source.substr(at + 8, source.find(';', at) - at - 8);
    auto* super = dynamic_cast<TRTTI*>(RootResource()->Lookup(parent));
    // Returning 0 without setting compiled means "not yet": no error, but the class has to be
    // tried again once its parent is ready.
    if (!super || !super->compiled) return 0;
    cls.superclass = super;
    // Inheriting must come before the class adds its own members, so that the parent's keep the
    // first places.
    cls.InheritMethods();
    cls.InheritFields();
  }
  cls.AddMethod(new TNativeFunction(&cls, InternSymbol("nat")));
  cls.FieldIndex("f");
  // Set last: a subclass takes this flag as leave to copy the methods and fields.
  cls.compiled = true;
  return 0;
}

class ClassResource : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per test process: ctest runs tests in parallel.
    dir_ = fs::path(LUMOV_BUILD_DIR) / "test-scratch" / ("classes-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    RegisterClassResourceKind();
    SetClassCompiler(FakeCompiler);
    boxes.clear();
    compilations = 0;
    // The text arrives as a view, so it is stored as a string of its own.
    UseTestHost().onBox = [](std::string_view t) { boxes.emplace_back(t); };
    UseTestHost().onLine = [](std::string_view) {};
  }
  void TearDown() override {
    // The global root points into the tree that root_ owns, so it is cleared before the tree goes.
    SetRootResource(nullptr);
    root_.reset();
    SetClassCompiler(nullptr);
    ResetTestHost();
    fs::remove_all(dir_);
  }

  std::string Source(const std::string& name, const std::string& text) {
    fs::path p = dir_ / (name + ".lumov");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is handed out.
    std::ofstream(p) << text;
    return KernelPathFromHost(p.string());
  }

  // A root holding <class> elements for (name, source text) pairs.
  void MakeTree(const std::vector<std::pair<std::string, std::string>>& classes) {
    std::string markup = "<resourcelist name=\"root\">";
    for (const auto& [name, text] : classes) {
      markup += "<class name=\"" + name + "\" src=\"" + Source(name, text) + "\"/>";
    }
    markup += "</resourcelist>";
    root_ = ParseResource(markup, KernelPathFromHost(dir_.string()));
    // Must be done before initializing, because FakeCompiler finds parents through RootResource().
    // The elements keep the order of the list, which the test of a child before its parent relies
    // on.
    SetRootResource(root_.get());
  }
  // Null if the child is missing or is not a class.
  TRTTI* Class(const char* name) { return dynamic_cast<TRTTI*>(root_->FindChild(name)); }

  fs::path dir_;
  std::unique_ptr<TResource> root_;
};

TEST_F(ClassResource, ASubclassBeforeItsParentIsPendingThenCompiled) {
  MakeTree({{"Child", "extends Parent;"}, {"Parent", "x"}});
  TInitContext first;
  // One pass in tree order: Child comes first, finds Parent not compiled and is left pending;
  // Parent then compiles. Initialize below gets Child through.
  root_->InitStep(first);
  EXPECT_EQ(first.pending, 1);
  EXPECT_EQ(first.done, 1);
  EXPECT_FALSE(Class("Child")->compiled);
  EXPECT_TRUE(root_->Initialize());
  EXPECT_TRUE(Class("Child")->compiled);
  EXPECT_EQ(Class("Child")->superclass, Class("Parent"));
  // The inherited native keeps slot 0; the child's own comes after it.
  EXPECT_EQ(Class("Child")->methods.size(), 2u);
}

TEST_F(ClassResource, ClassesThatExtendEachOtherNeverCompile) {
  MakeTree({{"A", "extends B;"}, {"B", "extends A;"}});
  try {
    root_->Initialize();
    FAIL() << "no error";
  } catch (const ERuntimeError& e) {
    EXPECT_EQ(e.Message(), CatalogueText("Recursive Inheritance"));
  }
}

TEST_F(ClassResource, AFailedClassStopsInitialization) {
  MakeTree({{"Bad", "broken"}});
  EXPECT_THROW(root_->Initialize(), ERuntimeError);
  EXPECT_TRUE(Class("Bad")->failed);
}

TEST_F(ClassResource, AMissingSourceIsShownAndFails) {
  MakeTree({{"Gone", "x"}});
  // The markup already holds the path, so only the file behind it disappears.
  fs::remove(dir_ / "Gone.lumov");
  EXPECT_THROW(root_->Initialize(), ERuntimeError);
  ASSERT_FALSE(boxes.empty());
  // Only the ending is looked for, since the path before it differs from one process to the next.
  EXPECT_NE(boxes[0].find(" is not found."), std::string::npos);
}

TEST_F(ClassResource, ResetStartsANewPoolSizedForTheNewFields) {
  MakeTree({{"Thing", "x"}});
  root_->Initialize();
  TRTTI* cls = Class("Thing");
  TfObject* o = NewInstance(cls);
  // 12 bytes plus 8 for the single field "f". After the reset, "f" and "g" give 12 + 16 = 28.
  EXPECT_EQ(cls->instanceSize, 12 + 8);
  EXPECT_EQ(o->Class(), cls);
  cls->Reset();
  EXPECT_FALSE(cls->compiled);
  // -1 stands for a size not yet worked out; the next NewInstance is made after the fields have
  // changed.
  EXPECT_EQ(cls->instanceSize, -1);
  EXPECT_TRUE(cls->pool.empty());
  FakeCompiler(*cls, "x", true);
  cls->FieldIndex("g");
  NewInstance(cls);
  EXPECT_EQ(cls->instanceSize, 12 + 16);
}

TEST_F(ClassResource, ADestructorDefinedLaterIsFoundAfterItWasMissing) {
  MakeTree({{"Thing", "x"}});
  root_->Initialize();
  TRTTI* cls = Class("Thing");
  // Asking while there is none matters: if that answer is remembered, the definitions below must
  // replace it.
  EXPECT_EQ(cls->Destructor(), nullptr);
  EXPECT_EQ(cls->Constructor(), nullptr);
  // Added to the list, then redefined in its own slot (the list keeps its
  // length), then gone with a reset.
  auto* first = new TDestructor(cls, InternSymbol("dispose"));
  cls->DefineMethod(first);
  EXPECT_EQ(cls->Destructor(), first);
  // The same name with an ordinary function: the kind of function decides, not the name "dispose".
  auto* plain = new TNormalFunction(cls, InternSymbol("dispose"));
  cls->DefineMethod(plain);
  EXPECT_EQ(cls->Destructor(), nullptr);
  auto* second = new TDestructor(cls, InternSymbol("dispose"));
  cls->DefineMethod(second);
  EXPECT_EQ(cls->Destructor(), second);
  auto* ctor = new TConstructor(cls, InternSymbol("Thing"));
  cls->DefineMethod(ctor);
  EXPECT_EQ(cls->Constructor(), ctor);
  cls->Reset();
  EXPECT_EQ(cls->Destructor(), nullptr);
  EXPECT_EQ(cls->Constructor(), nullptr);
}

TEST_F(ClassResource, LiveInstancesKeepAClassFromBeingDestroyed) {
  MakeTree({{"Held", "x"}});
  root_->Initialize();
  TRTTI* cls = Class("Held");
  TValue keep = NullValue();
  // This value is the reference that keeps the instance alive. Setting it to null further down
  // releases it, and the same check then passes.
  SetObject(keep, NewInstance(cls));
  try {
    cls->CheckDestroyable();
    FAIL() << "no error";
  } catch (const ERuntimeError& e) {
    EXPECT_EQ(e.Message(), cls->ClassText() + CatalogueText(": Object still remaining"));
  }
  SetNull(keep);
  EXPECT_NO_THROW(cls->CheckDestroyable());
}

TEST_F(ClassResource, TheFirstClassOfAShortNameOwnsTheAlias) {
  std::string markup =
      "<resourcelist name=\"root\"><resourcelist name=\"a\"><class name=\"Dup\" src=\"x\"/>"
      "</resourcelist><resourcelist name=\"b\"><class name=\"dup\" src=\"y\"/>"
      "</resourcelist></resourcelist>";
  // The tree is not initialized here, so the sources "x" and "y" need not exist.
  root_ = ParseResource(markup, KernelPathFromHost(dir_.string()));
  SetRootResource(root_.get());
  auto* first = dynamic_cast<TRTTI*>(root_->Lookup("a.Dup"));
  auto* second = dynamic_cast<TRTTI*>(root_->Lookup("b.dup"));
  ASSERT_TRUE(first && second);
  // Aliases ignore case: "Dup" and "dup" compete for one entry, and "DUP" finds the class that
  // came first.
  EXPECT_EQ(AliasGet("DUP"), first);
  EXPECT_TRUE(first->Aliased());
  EXPECT_FALSE(second->Aliased());
  root_.reset();
  SetRootResource(nullptr);
  EXPECT_EQ(AliasGet("Dup"), nullptr);  // gone with its class
}

TEST_F(ClassResource, BindingANameTheClassLacksShowsAMessage) {
  MakeTree({{"Natives", "x"}});
  root_->Initialize();
  TRTTI* cls = Class("Natives");
  auto routine = [](TValue* r, int32_t, int32_t) { SetInt(*r, 42); };
  EXPECT_TRUE(BindNative(*cls, "nat", routine));
  // The plus turns the lambda into a plain function pointer, so that it can be compared with the
  // stored one.
  EXPECT_EQ(static_cast<TNativeFunction*>(cls->FindMethod("nat"))->routine, +routine);
  size_t methods = cls->methods.size();
  EXPECT_FALSE(BindNative(*cls, "missing", routine));
  // A failed binding must not add a method under the unknown name.
  EXPECT_EQ(cls->methods.size(), methods);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], CatalogueText("Class") + "Natives" + CatalogueText(": native function") +
                          "missing" + CatalogueText(" is undefined."));
}

TEST_F(ClassResource, ClassesWriteTheirMarkupAndDottedNames) {
  MakeTree({{"Saved", "x"}});
  std::vector<std::string> lines;
  Class("Saved")->SaveTo(lines, " ");
  ASSERT_EQ(lines.size(), 1u);
  // rfind with position 0 tests for a beginning. The path that follows changes from run to run, so
  // only the start and the end of the line are checked.
  EXPECT_EQ(lines[0].rfind(" <class name=\"Saved\" src=\"", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("category=\"\"/>"), std::string::npos);
  // The root's own name is not part of the dotted name.
  EXPECT_EQ(Class("Saved")->DottedName(), "Saved");
  EXPECT_EQ(ClassOfValue(*Class("Saved")->ValueRef()), Class("Saved"));
}

}  // namespace
}  // namespace lumov::testing
