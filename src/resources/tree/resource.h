// The resource tree: the kernel's name space of classes, globals, patterns,
// generators, pages, parameters and modules. Names compare ignoring ASCII
// case; text is kernel text (code page 932 bytes).
//
// Ownership: a list owns its items; a resource belongs to at most one list.
// Resources made by the free functions below are unattached (the caller owns
// them) until a list's Add takes them.
//
// Hooks for the layers built on the tree:
//  - Resource kinds made from markup by other subsystems (class, generator,
//    cpattern, module) register a factory by tag with RegisterResourceKind;
//    tags no kind claims go to the custom-resource factory
//    (SetCustomResourceFactory), which answers nullptr when no class
//    classes.customres.TAG exists.
//  - The class alias table and snippet evaluation come through the kernel links
//    (script_link.h), as do the value cells, handles, counting and marking.
//  - Kinds override the virtual operations below; ValueRef, InitStep, SaveTo,
//    ForgetScriptRefs, GcMark and GcSweep are the ones classes and patterns use.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "resources/tree/resource_paths.h"
#include "resources/tree/script_link.h"
#include "runtime/vm/host_objects.h"
#include "runtime/vm/runtime_error.h"
#include "runtime/vm/value.h"

namespace lumov {

class TResourceList;
class TSGML;

// Errors of the tree that end an operation ("Initialization Failed",
// "Recursive Inheritance", a markup file that cannot be read). The text is
// already translated through the message catalogue.
class EResourceError : public ERuntimeError {
 public:
  using ERuntimeError::ERuntimeError;
};

// The counters of one initialization pass.
struct TInitContext {
  int32_t pending = 0;  // resources that need another pass
  int32_t done = 0;     // resources complete in this pass
  int32_t failed = 0;
};

class TIterator {
 public:
  virtual ~TIterator() = default;
  virtual bool HasNext() = 0;
  virtual class TResource* Next() = 0;
  // Destroys the item last answered by Next; the walk goes on with the one
  // after it.
  virtual void RemoveCurrent() = 0;
};

// A visitor for ForEach.
class TResourceIterator {
 public:
  virtual ~TResourceIterator() = default;
  virtual void Visit(class TResource* resource) = 0;
};

// Every resource is a host object: its native value (the handle scripts see)
// is retired when it is destroyed, so a stale handle never reaches it.
class TResource : public THostObject {
 public:
  TResource() : THostObject(THostKind::kResource) {}
  ~TResource() override;
  const char* TypeName() const override { return "TResource"; }

  const std::string& Name() const { return name_; }
  void SetName(std::string_view name) { name_ = std::string(name); }
  // The absolute path of the file that holds the resource's own content.
  const std::string& Src() const { return src_; }
  void SetSrc(std::string_view src) { src_ = std::string(src); }
  TResourceList* Parent() const { return parent_; }
  // Lists set this when they take or give up a child.
  void SetParent(TResourceList* parent) { parent_ = parent; }
  TValue& ScriptObjectCell() { return scriptObject_; }

  virtual std::unique_ptr<TIterator> CreateIterator() { return nullptr; }
  // Takes the child; answers it, or nullptr when this kind takes no children
  // (the child is then destroyed).
  virtual TResource* Add(std::unique_ptr<TResource> child);
  virtual TResource* FindChild(std::string_view /*name*/) { return nullptr; }
  // The cell of a global (or a class's class value); nullptr for other kinds.
  virtual TValue* ValueRef() { return nullptr; }
  // The resource's script object, made once through the snippet
  // "$_2=new BuiltInResource($_1);" with the resource's native value in $_1.
  TValue* ScriptObject();
  // Dotted-path lookup: the first component by FindChild, the rest below it;
  // a trailing "." answers the child itself. At the root, a bare name no child
  // bears is tried as a class short name (aliasLookup), then as a `$` global
  // of usrglobal, which is made there when missing (never for a dotted path,
  // and not at all when there is no usrglobal list).
  TResource* Lookup(std::string_view path);
  // Destroys the child when it is an item; anything else is left alone.
  virtual void Remove(TResource* /*child*/) {}
  // Initialization passes until nothing is pending. Raises EResourceError
  // "Initialization Failed" or "Recursive Inheritance" (and prints neither:
  // the caller reports it).
  bool Initialize();
  virtual void InitStep(TInitContext& /*context*/) {}
  // dir becomes the common folder of dir and the folder of src, when src is set.
  virtual void WidenBaseDir(std::string& dir);
  virtual void Relocate(std::string_view /*oldBase*/, std::string_view /*newBase*/) {}
  // Appends this resource's markup lines (the entries may hold CR LF).
  virtual void SaveTo(std::vector<std::string>& /*lines*/, const std::string& /*indent*/) {}
  // Drops an object or handle in the script object without releasing it.
  virtual void ForgetScriptRefs();
  virtual void Added(TResourceList* /*parent*/) {}
  virtual void GcMark();
  virtual void GcSweep() {}
  // A leaf appends prefix; a list appends prefix (or "<root>" without one)
  // and then lists its items with prefix + "." + item name.
  virtual void ListNames(std::vector<std::string>& lines, std::optional<std::string_view> prefix);
  // Pre-order walk: Visit(this), then (lists) every item's ForEach.
  virtual void ForEach(TResourceIterator& visitor);
  // A new unattached resource read back from this one's markup; nullptr for a
  // kind that writes no markup.
  std::unique_ptr<TResource> Clone();

 protected:
  // Runs the script object's onDestroy and drops it; called by destructors.
  void DestroyScriptObject();

 private:
  std::string src_;
  std::string name_;
  TResourceList* parent_ = nullptr;
  TValue scriptObject_ = NullValue();
};

class TResourceList : public TResource {
 public:
  TResourceList() = default;
  ~TResourceList() override;
  const char* TypeName() const override { return "TResourceList"; }

  int Count() const { return static_cast<int>(items_.size()); }
  // nullptr when out of range.
  TResource* Item(int index) const;
  // Takes the item out without destroying it; nullptr when it is not an item.
  std::unique_ptr<TResource> Detach(TResource* child);

  std::unique_ptr<TIterator> CreateIterator() override;
  TResource* Add(std::unique_ptr<TResource> child) override;
  TResource* FindChild(std::string_view name) override;
  void Remove(TResource* child) override;
  void InitStep(TInitContext& context) override;
  void WidenBaseDir(std::string& dir) override;
  void Relocate(std::string_view oldBase, std::string_view newBase) override;
  void SaveTo(std::vector<std::string>& lines, const std::string& indent) override;
  void ForgetScriptRefs() override;
  void GcMark() override;
  void GcSweep() override;
  void ListNames(std::vector<std::string>& lines, std::optional<std::string_view> prefix) override;
  void ForEach(TResourceIterator& visitor) override;

 private:
  friend class TResListIterator;
  std::vector<std::unique_ptr<TResource>> items_;
};

class TResListIterator : public TIterator {
 public:
  explicit TResListIterator(TResourceList& list) : list_(list) {}
  bool HasNext() override;
  TResource* Next() override;
  void RemoveCurrent() override;

 private:
  TResourceList& list_;
  int index_ = 0;
};

// A `$` global: its value cell and the expression that initializes it. The
// cell is on the script heap at a fixed address, and compiled code binds that
// address; so the cell is never given back, even when the resource goes.
class TGlobalValue : public TResource {
 public:
  // The cell starts undefined, carrying the symbol id of name.
  explicit TGlobalValue(std::string_view name);
  ~TGlobalValue() override;
  const char* TypeName() const override { return "TGlobalValue"; }

  const std::string& InitText() const { return initText_; }
  void SetInitText(std::string_view text) { initText_ = std::string(text); }

  TValue* ValueRef() override { return value_; }
  // done += 1, then evaluates NAME=TEXT; when there is an initial text.
  void InitStep(TInitContext& context) override;
  // <globalvalue name="NAME" value="TEXT"/>, TEXT taken from the current value
  // of the global of that name at the root (an integer's digits, a string in
  // double quotes, otherwise empty); TEXT also replaces the initial text.
  void SaveTo(std::vector<std::string>& lines, const std::string& indent) override;
  void ForgetScriptRefs() override;
  void GcMark() override;

 private:
  TValue* value_;
  std::string initText_;
};

// A named text value (project parameters).
class TfParam : public TResource {
 public:
  const char* TypeName() const override { return "TfParam"; }
  const std::string& Value() const { return value_; }
  void SetValue(std::string_view value) { value_ = std::string(value); }
  void SaveTo(std::vector<std::string>& lines, const std::string& indent) override;

 private:
  std::string value_;
};

// ---- The root and the resource base directory ----

// The root of the tree (read at boot); nullptr until it is set. The root is
// owned by whoever set it.
TResource* RootResource();
void SetRootResource(TResource* root);

// The process-wide folder that relative paths of markup resolve against.
const std::string& ResourceBaseDir();
void SetResourceBaseDir(std::string_view dir);

// ---- Markup files and elements ----

// Makes a resource from an element by its tag (compared exactly). src is
// resolved against baseDir. An unknown tag shows TAG + ": Invalid Tag Name"
// and answers nullptr.
std::unique_ptr<TResource> CreateFromElement(const TSGML& element, const std::string& baseDir);

// A resource kind made from markup by another subsystem.
using TResourceFactory = std::unique_ptr<TResource> (*)(const TSGML& element,
                                                        const std::string& baseDir);
// Registers (or replaces) the factory of a tag.
void RegisterResourceKind(std::string_view tag, TResourceFactory factory);
// The factory for tags no kind claims (custom resources); it answers nullptr
// when the tag names no custom resource class. nullptr removes it.
void SetCustomResourceFactory(TResourceFactory factory);

// Reads the name and resolved src attributes every kind shares.
void ReadCommonAttributes(TResource& resource, const TSGML& element, const std::string& baseDir);

// The first element of text made into a resource; baseDir empty means the
// resource base directory. nullptr when the text holds no element or its tag
// names no kind.
std::unique_ptr<TResource> ParseResource(std::string_view text, std::string_view baseDir = {});

// Resolves path against the resource base directory, reads the file and makes
// its first element a resource with the file's folder as base directory; its
// src is the resolved path. A missing file shows PATH + " is not found." and
// raises EResourceError.
std::unique_ptr<TResource> LoadResourceFile(std::string_view path);

// The file's text lines joined with CR LF after each, as kernel text (a UTF-8
// file converted); nullopt when it cannot be read. When a UTF-8 file holds a
// character the kernel's code page lacks, the message naming file, line and
// column goes to *problem, or is shown when problem is null.
std::optional<std::string> ReadTextFile(std::string_view path, std::string* problem = nullptr);

// One line naming a resource file (an absolute path) and what is wrong with
// its markup: empty, no element, or cut short inside one. Empty text when it
// reads as a whole element, and when it cannot be read (reading reports that).
std::string ResourceFileProblem(std::string_view path);

// ---- Operations on the tree below the root ----

enum class TAttachKind { kList, kGlobalValue, kClass, kLink };

// Makes a resource of the kind (preparing its file when missing), names it
// LastComponent(path) and adds it to the resource at ParentPath(path).
// Answers the attached resource; nullptr when it could not be made or there is
// no such parent (it is then destroyed).
TResource* AttachNew(std::string_view file, std::string_view path, TAttachKind kind);
// Names the resource LastComponent(path) and adds it to the resource at
// ParentPath(path); answers false (and destroys it) when there is none.
bool AttachAt(std::string_view path, std::unique_ptr<TResource> resource);
void RemoveAt(std::string_view path);
// Writes the resource at path into its src file.
void SaveAt(std::string_view path);
// The dotted path of a resource below the root (or below the top of its tree).
std::string FullName(const TResource& resource);
// name, or name with a new "_N" suffix when an item of the list bears it.
std::string UniqueChildName(const TResource& list, std::string_view name);
// Adds a clone of every item of source that dest has no child of that name
// for; answers whether anything was added.
bool MergeMissing(TResource& dest, const TResource& source);
// Adds (present) or removes the declared global name in usr.global.
void DeclareGlobal(std::string_view name, bool present);

// Text before the last "." (empty without one) / after it (all without one).
std::string ParentPath(std::string_view path);
std::string LastComponent(std::string_view path);

}  // namespace lumov
