#include "runtime/vm/script_class.h"

#include <deque>

#include "platform/core/kernel_context.h"
#include "runtime/vm/counters.h"
#include "runtime/vm/function.h"
#include "runtime/vm/object.h"

namespace lumov {
namespace {

// The kernel's class table; ClassById reads it through class_table_detail's
// view, which the table keeps current and takes back when the kernel ends.
struct TClassTable {
  static constexpr TKernelSlot kKernelSlot = TKernelSlot::kClasses;
  TClassTable() = default;
  TClassTable(const TClassTable&) = delete;
  TClassTable& operator=(const TClassTable&) = delete;
  ~TClassTable() {
    delete ghost;
    class_table_detail::slots = nullptr;
    class_table_detail::count = 0;
  }

  std::vector<TScriptClass*> classes{nullptr};  // id 0 is never used
  std::deque<uint32_t> freeIds;
  // The class of objects that outlive their own class (made when first needed).
  TScriptClass* ghost = nullptr;
};

TClassTable& Classes() {
  return KernelPart<TClassTable>();
}

void PublishSlots(const TClassTable& t) {
  class_table_detail::slots = t.classes.data();
  class_table_detail::count = t.classes.size();
}

}  // namespace

namespace class_table_detail {
TScriptClass* const* slots = nullptr;
size_t count = 0;
}  // namespace class_table_detail

TScriptClass::TScriptClass(std::string name) : className_(std::move(name)) {
  TClassTable& t = Classes();
  if (!t.freeIds.empty()) {
    id_ = t.freeIds.front();
    t.freeIds.pop_front();
    t.classes[id_] = this;
  } else {
    id_ = static_cast<uint32_t>(t.classes.size());
    t.classes.push_back(this);
  }
  PublishSlots(t);
}

TScriptClass::~TScriptClass() {
  FreePool();
  TClassTable& t = Classes();
  // A class an ended kernel left behind has no entry in this one.
  if (id_ >= t.classes.size() || t.classes[id_] != this) return;
  t.classes[id_] = nullptr;
  t.freeIds.push_back(id_);
}

TScriptClass* TfObject::Class() const {
  return ClassById(classId);
}

std::string TScriptClass::ClassText() const {
  return className_ + "@" + std::to_string(static_cast<int32_t>(classHandle_));
}

int32_t TScriptClass::LookupField(int32_t symbol, uint32_t& cacheWord) const {
  size_t n = fields.size();
  if (cacheWord < n && fields[cacheWord].symbol == symbol) return static_cast<int32_t>(cacheWord);
  for (size_t i = n; i-- > 0;) {
    if (fields[i].symbol == symbol) {
      cacheWord = static_cast<uint32_t>(i);
      return static_cast<int32_t>(i);
    }
  }
  cacheWord = static_cast<uint32_t>(-1);
  return -1;
}

int32_t TScriptClass::LookupMethod(int32_t symbol, uint32_t& cacheWord) const {
  size_t n = methods.size();
  if (cacheWord < n && methods[cacheWord]->NameSymbol() == symbol) {
    return static_cast<int32_t>(cacheWord);
  }
  for (size_t i = n; i-- > 0;) {
    if (methods[i]->NameSymbol() == symbol) {
      cacheWord = static_cast<uint32_t>(i);
      return static_cast<int32_t>(i);
    }
  }
  cacheWord = static_cast<uint32_t>(-1);
  return -1;
}

TFunction* TScriptClass::Constructor() {
  if (constructorCache) return constructorCache;
  if (noConstructorAt_ == methods.size()) return nullptr;
  for (size_t i = methods.size(); i-- > 0;) {
    if (methods[i]->FunctionKind() == TFunctionKind::kConstructor) {
      return constructorCache = methods[i];
    }
  }
  noConstructorAt_ = methods.size();
  return nullptr;
}

TFunction* TScriptClass::Destructor() {
  if (destructorCache) return destructorCache;
  if (noDestructorAt_ == methods.size()) return nullptr;
  for (size_t i = methods.size(); i-- > 0;) {
    if (methods[i]->FunctionKind() == TFunctionKind::kDestructor) {
      return destructorCache = methods[i];
    }
  }
  noDestructorAt_ = methods.size();
  return nullptr;
}

bool TScriptClass::InheritsFrom(const TScriptClass* ancestor) const {
  // A cyclic chain (two classes extending each other never compile, but a
  // broken class file could name one) must not loop forever.
  int guard = 0;
  for (const TScriptClass* c = this; c && guard < 10000; c = c->superclass, ++guard) {
    if (c == ancestor) return true;
  }
  return false;
}

namespace {

// The class of objects whose own class went away while something still
// referred to them: no fields, no methods, never compiled. Such an object's
// block is kept (a leak, not a dangling reference); reading its fields
// reports and gives error 0, calling its methods reports.
TScriptClass& GhostClass() {
  TClassTable& t = Classes();
  if (t.ghost == nullptr) t.ghost = new TScriptClass("");
  return *t.ghost;
}

}  // namespace

void TScriptClass::FreePool() {
  if (instanceSize >= 0) {
    for (THeapAddr block : pool) {
      TfObject* o = ObjectAtAddr(block);
      UnindexPoolBlock(block);
      if (o->refcount > 0 && this != &GhostClass()) {
        o->classId = GhostClass().Id();
        continue;
      }
      if (o->refcount >= 0) --Counters().liveObjects;
      HeapFree(block, PoolBlockBytes(instanceSize));
      --Counters().zeroBlocks;
    }
  }
  pool.clear();
  freeSet.Clear();
  instanceSize = -1;
}

std::vector<TfObject*> TScriptClass::LiveInstances() const {
  std::vector<TfObject*> live;
  for (THeapAddr block : pool) {
    TfObject* o = ObjectAtAddr(block);
    if (o->refcount > 0) live.push_back(o);
  }
  return live;
}

}  // namespace lumov
