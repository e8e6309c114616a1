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

TClassCompiler classCompiler = nullptr;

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

TFunction* TRTTI::FindMethod(std::string_view name) const {
  int32_t symbol = FindSymbol(name);
  if (symbol < 0) return nullptr;
  for (TFunction* m : methods) {
    if (m->NameSymbol() == symbol) return m;
  }
  return nullptr;
}

int32_t TRTTI::MethodSlot(std::string_view name) const {
  int32_t symbol = FindSymbol(name);
  for (size_t i = 0; symbol >= 0 && i < methods.size(); ++i) {
    if (methods[i]->NameSymbol() == symbol) return static_cast<int32_t>(i);
  }
  return -1;
}

uint32_t TRTTI::FieldIndex(std::string_view name) {
  int32_t symbol = InternSymbol(name);
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].symbol == symbol) return static_cast<uint32_t>(i);
  }
  fields.push_back({symbol, 0});
  return static_cast<uint32_t>(fields.size() - 1);
}

void TRTTI::AddMethod(TFunction* method) {
  methods.push_back(method);
  ++method->holders;
  constructorCache = destructorCache = nullptr;
}

void TRTTI::DefineMethod(TFunction* method) {
  for (TFunction*& slot : methods) {
    if (slot->NameSymbol() == method->NameSymbol()) {
      TFunction* old = slot;
      slot = method;
      ++method->holders;
      DropMethod(old);
      constructorCache = destructorCache = nullptr;
      return;
    }
  }
  AddMethod(method);
}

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
  std::vector<TFunction*> old;
  old.swap(methods);
  for (TFunction* m : old) DropMethod(m);
  FreePool();
  mainCode.reset();
  constructorCache = destructorCache = nullptr;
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
    std::optional<std::string> source = ReadTextFile(Src());
    if (!source) {
      ShowMessage(HostPathText(Src()) + CatalogueText(" is not found."));
      failed = true;
    } else if (classCompiler) {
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
