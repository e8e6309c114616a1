/*
 * Gives a script class its life in the resource tree: markup creates it, initialization passes
 * compile it, and the destructor empties it again. InitStep clears the class, reads its source and
 * hands both to the installed compiler. Methods are shared between classes by inheritance and
 * counted in holders, so the list is changed through AddMethod, DefineMethod and Reset, which keep
 * that count. Native routines can be bound only once the methods they belong to are in the list.
 */
#include "resources/classes/class_resource.h"

#include "platform/fs/host_fs.h"
#include "resources/classes/class_alias.h"
#include "resources/markup/markup.h"
#include "resources/markup/message_port.h"
#include "resources/tree/resource_paths.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/collector.h"
#include "runtime/vm/console_port.h"
#include "runtime/vm/function.h"
#include "runtime/vm/instance_pool.h"
#include "runtime/vm/object.h"
#include "runtime/vm/runtime_error.h"
#include "runtime/vm/symbols.h"

namespace lumov {
namespace {

// Null until the front end installs one; until then InitStep marks each class it would compile as
// failed.
TClassCompiler classCompiler = nullptr;

// Gives up one class's hold on a method; the last hold to go deletes it.
void DropMethod(TFunction* m) {
  if (--m->holders <= 0) delete m;
}

std::unique_ptr<TResource> MakeClass(const TSGML& element, const std::string& baseDir) {
  auto cls = std::make_unique<TRTTI>(element.GetAttr("name"));
  ReadCommonAttributes(*cls, element, baseDir);
  cls->SetCategory(element.GetAttr("category"));
  return cls;
}

}  // namespace

TRTTI::TRTTI(std::string_view name)
    : TScriptClass(std::string(name)), classValue_(HeapPtr<TValue>(HeapAlloc(sizeof(TValue)))) {
  SetName(name);
  SetClassHandle(Handle());
  *classValue_ = NativeValue(Handle());
  // The first class of a name keeps the alias. aliased_ records that this one got it, so that the
  // destructor of a class that did not leaves the entry alone.
  if (!AliasGet(name) && AliasRegistrationOn()) {
    AliasAdd(name, this);
    aliased_ = true;
  }
}

TRTTI::~TRTTI() {
  Reset();
  if (aliased_) AliasDelete(this);
  // Compiled code may still hold the cell's address; it keeps a stale handle,
  // which finds nothing.
  DestroyScriptObject();
}

std::string TRTTI::DottedName() const {
  return FullName(*this);
}

TRTTI* ClassOfValue(const TValue& v) {
  return v.tag == tvNative ? LookupHostAs<TRTTI>(v.payload) : nullptr;
}

void SetClassCompiler(TClassCompiler compiler) {
  classCompiler = compiler;
}

void RegisterClassResourceKind() {
  RegisterResourceKind("class", MakeClass);
}

int32_t TRTTI::SlotOfSymbol(int32_t symbol) const {
  return methodIndex_.Find(symbol, methods.size(),
                           [this](size_t i) { return methods[i]->NameSymbol(); });
}

TFunction* TRTTI::FindMethod(std::string_view name) const {
  int32_t symbol = FindSymbol(name);
  if (symbol < 0) return nullptr;
  const int32_t slot = SlotOfSymbol(symbol);
  return slot < 0 ? nullptr : methods[static_cast<size_t>(slot)];
}

int32_t TRTTI::MethodSlot(std::string_view name) const {
  int32_t symbol = FindSymbol(name);
  return symbol < 0 ? -1 : SlotOfSymbol(symbol);
}

uint32_t TRTTI::FieldIndex(std::string_view name) {
  int32_t symbol = InternSymbol(name);
  const int32_t index =
      fieldIndex_.Find(symbol, fields.size(), [this](size_t i) { return fields[i].symbol; });
  if (index >= 0) return static_cast<uint32_t>(index);
  fields.push_back({symbol, 0});
  return static_cast<uint32_t>(fields.size() - 1);
}

// Duplicates are not checked: a second method of the same name gets its own slot, but lookups by
// name keep finding the first.
void TRTTI::AddMethod(TFunction* method) {
  methods.push_back(method);
  ++method->holders;
  ForgetSpecialMethods();
}

void TRTTI::DefineMethod(TFunction* method) {
  const int32_t slot = SlotOfSymbol(method->NameSymbol());
  if (slot >= 0) {
    // The same name in the same slot: the index stays true.
    TFunction* old = methods[static_cast<size_t>(slot)];
    methods[static_cast<size_t>(slot)] = method;
    // The new hold is counted before the old one is dropped: defining the method already in the
    // slot takes holders from 1 to 2 and back to 1, where the other order would delete it.
    ++method->holders;
    DropMethod(old);
    ForgetSpecialMethods();
    return;
  }
  AddMethod(method);
}

// Copied in order into an empty list, the superclass's methods keep their slot numbers. With three
// inherited methods of different names, overriding the one in slot 1 through DefineMethod reuses
// slot 1, and a new name gets slot 3.
void TRTTI::InheritMethods() {
  if (!superclass) return;
  for (TFunction* m : superclass->methods) AddMethod(m);
}

void TRTTI::InheritFields() {
  if (!superclass) return;
  for (const TFieldEntry& f : superclass->fields) fields.push_back(f);
}

void TRTTI::Reset() {
  compiled = false;
  fields.clear();
  fieldIndex_.Clear();
  std::vector<TFunction*> old;
  // The list is emptied before any method is deleted, so the class never points at a deleted one.
  old.swap(methods);
  methodIndex_.Clear();
  for (TFunction* m : old) DropMethod(m);
  FreePool();
  mainCode.reset();
  ForgetSpecialMethods();
}

void TRTTI::CheckDestroyable() const {
  if (!LiveInstances().empty()) {
    RaiseRuntimeError(ClassText() + CatalogueText(": Object still remaining"));
  }
}

void TRTTI::InitStep(TInitContext& context) {
  if (!compiled) {
    Reset();
    superclass = nullptr;
    std::string problem;
    std::optional<std::string> source = ReadTextFile(Src(), &problem);
    if (!source) {
      ShowMessage(problem.empty() ? HostPathText(Src()) + CatalogueText(" is not found.")
                                  : problem);
      failed = true;
    } else if (classCompiler) {
      // The compiler's return value is not used: the outcome is read from failed and compiled
      // below. When neither is set the class counts as pending, and a further call reads the
      // source and tries again.
      classCompiler(*this, *source, true);
    } else {
      failed = true;
    }
  }
  if (failed) {
    ++context.failed;
  } else if (compiled) {
    ++context.done;
  } else {
    ++context.pending;
  }
}

void TRTTI::SaveTo(std::vector<std::string>& lines, const std::string& indent) {
  std::string line = indent + "<class name=\"" + EscapeValue(Name()) + "\"";
  std::string rel = MakeRelative(Src(), ResourceBaseDir());
  line += " src=\"" + EscapeValue(rel) + "\"";
  line += " category=\"" + EscapeValue(category_) + "\"/>";
  lines.push_back(line);
}

void TRTTI::ForgetScriptRefs() {
  TResource::ForgetScriptRefs();
  // Walks a copy, since destroying instances may change the pool. Blocks with a negative refcount
  // are skipped.
  for (THeapAddr block : std::vector<THeapAddr>(pool)) {
    TfObject* o = ObjectAtAddr(block);
    if (o->refcount >= 0) DestroyInstance(o);
  }
}

void TRTTI::GcMark() {
  TResource::GcMark();
  if (!CollectorCheckMode()) return;
  for (THeapAddr block : pool) {
    TfObject* o = ObjectAtAddr(block);
    if (o->refcount >= 0) MarkObject(o);
  }
}

void TRTTI::GcSweep() {
  ConsolePrint("sweeping " + Name());
  for (THeapAddr block : std::vector<THeapAddr>(pool)) {
    TfObject* o = ObjectAtAddr(block);
    if (o->refcount >= 0) SweepObject(o);
  }
}

}  // namespace lumov

namespace lumov {

bool BindNative(TRTTI& cls, std::string_view name, TNativeRoutine routine) {
  TFunction* m = cls.FindMethod(name);
  if (!m) {
    ShowError(CatalogueText("Class") + cls.Name() + CatalogueText(": native function") +
                  std::string(name) + CatalogueText(" is undefined."),
              true);
    return false;
  }
  // The cast below is valid only for a native method.
  if (!m->IsNative()) return false;
  static_cast<TNativeFunction*>(m)->routine = routine;
  return true;
}

void BindNatives(const TNativeGroup& group) {
  TResource* root = RootResource();
  for (const TNativeEntry& e : group) {
    auto* cls = root ? dynamic_cast<TRTTI*>(root->Lookup(e.className)) : nullptr;
    if (!cls) {
      ShowError(CatalogueText("Class") + e.className + CatalogueText(": native function") + e.name +
                    CatalogueText(" is undefined."),
                true);
      continue;
    }
    BindNative(*cls, e.name, e.routine);
  }
}

}  // namespace lumov
