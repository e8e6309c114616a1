// TScriptClass: a script class as the runtime sees it — field list, method
// slots, superclass, the pool of instance blocks and the compiled state. The
// class resource of the tree (TRTTI) derives from it and from the resource
// base; the runtime never needs more than this.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/vm/code_block.h"
#include "runtime/vm/host_objects.h"
#include "runtime/vm/pool_free_set.h"
#include "runtime/vm/script_heap.h"

namespace lumov {

class TFunction;
struct TfObject;

struct TFieldEntry {
  int32_t symbol;
  int32_t spare;  // always 0
};

class TScriptClass {
 public:
  explicit TScriptClass(std::string name);
  virtual ~TScriptClass();
  TScriptClass(const TScriptClass&) = delete;
  TScriptClass& operator=(const TScriptClass&) = delete;

  const std::string& ClassName() const { return className_; }
  // The number that identifies the class in texts (ClassText); the owner sets
  // it to its host handle.
  THostHandle ClassHandle() const { return classHandle_; }
  void SetClassHandle(THostHandle h) { classHandle_ = h; }
  // Index in the class table; what an object record's class word holds.
  uint32_t Id() const { return id_; }

  // name + "@" + handle.
  std::string ClassText() const;
  // The class's dotted path in the resource tree (the class resource answers);
  // the plain name for a class outside the tree.
  virtual std::string DottedName() const { return className_; }

  // Lookups on the interpreter's hot path: by symbol, with a cache word.
  int32_t LookupField(int32_t symbol, uint32_t& cacheWord) const;
  int32_t LookupMethod(int32_t symbol, uint32_t& cacheWord) const;
  TFunction* MethodAt(uint32_t slot) const {
    return slot < methods.size() ? methods[slot] : nullptr;
  }
  // The last constructor / destructor of the method list (cached).
  TFunction* Constructor();
  TFunction* Destructor();
  bool InheritsFrom(const TScriptClass* ancestor) const;

  // Frees every pool block without running destructors; the next allocation
  // starts a new pool. A block that is still referenced (which a reset or a
  // destroy should never meet) is not freed: its object is handed to a
  // field-less class, so its holders stay safe.
  void FreePool();
  // Pool blocks whose count is greater than 0.
  std::vector<TfObject*> LiveInstances() const;

  std::vector<TFieldEntry> fields;
  std::vector<TFunction*> methods;
  TScriptClass* superclass = nullptr;
  int32_t instanceSize = -1;
  std::vector<THeapAddr> pool;
  // Which pool blocks the next allocation may take (kept beside pool).
  TPoolFreeSet freeSet;
  std::unique_ptr<TCodeBlock> mainCode;
  bool compiled = false;
  bool failed = false;
  uint32_t instancesCreated = 0;
  TFunction* constructorCache = nullptr;
  TFunction* destructorCache = nullptr;
  // Forgets the cached constructor and destructor (and that there is none):
  // for whoever changes the method list.
  void ForgetSpecialMethods() {
    constructorCache = destructorCache = nullptr;
    noConstructorAt_ = noDestructorAt_ = kNotSearched;
  }

 private:
  // The method count at which a search found no constructor / destructor:
  // the answer holds while the list keeps that length (a list that changes
  // in place is followed by ForgetSpecialMethods).
  static constexpr size_t kNotSearched = ~size_t{0};
  size_t noConstructorAt_ = kNotSearched;
  size_t noDestructorAt_ = kNotSearched;
  std::string className_;
  THostHandle classHandle_ = 0;
  uint32_t id_;
};

namespace class_table_detail {
// The class table's slots (id 0 is never used), kept current by the table.
extern TScriptClass* const* slots;
extern size_t count;
}  // namespace class_table_detail

// The class of an id, or nullptr when no class has it.
inline TScriptClass* ClassById(uint32_t id) {
  return id < class_table_detail::count ? class_table_detail::slots[id] : nullptr;
}

}  // namespace lumov
