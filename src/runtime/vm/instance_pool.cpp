/*
 * Hands out script objects from a pool of blocks per class and takes the blocks back. The
 * reference count doubles as the block's state: above 0 the object is in use, at 0 it is
 * unreferenced but still in place, and -1 means the block holds no object. NewInstance takes what
 * NextFreeBlock finds or allocates a block, and DestroyInstance empties one and reports it as
 * unreferenced.
 */
#include "runtime/vm/instance_pool.h"

#include "runtime/vm/catalogue.h"
#include "runtime/vm/console_port.h"
#include "runtime/vm/counters.h"
#include "runtime/vm/kernel_text.h"
#include "runtime/vm/pool_free_set.h"
#include "runtime/vm/process.h"
#include "runtime/vm/runtime_error.h"
#include "runtime/vm/script_class.h"
#include "runtime/vm/symbols.h"

namespace lumov {
namespace {

TDestructorRunner destructorRunner = RunDestructorInProcess;

}  // namespace

void SetDestructorRunner(TDestructorRunner runner) {
  destructorRunner = runner ? runner : RunDestructorInProcess;
}

bool DefaultDestructorRunner() {
  return destructorRunner == RunDestructorInProcess;
}

TfObject* NextFreeBlock(TScriptClass* cls) {
  // The first candidate in pool order; one whose count rose again since it
  // was marked is dropped from the set and the search goes on. The newest
  // block, last in the pool, comes after every marked one.
  TPoolFreeSet& set = cls->freeSet;
  for (;;) {
    int64_t index = set.First();
    if (index < 0) break;
    TfObject* candidate = ObjectAtAddr(cls->pool[static_cast<size_t>(index)]);
    // The block stays marked when it is handed out; a later search unmarks it once its count has
    // risen.
    if (candidate->refcount <= 0) return candidate;
    set.Unmark(static_cast<uint32_t>(index));
  }
  if (set.Newest() >= 0) {
    TfObject* newest = ObjectAtAddr(cls->pool[static_cast<size_t>(set.Newest())]);
    if (newest->refcount <= 0) return newest;
    set.ForgetNewest();
  }
  return nullptr;
}

void RenewInstance(TScriptClass* cls, TfObject* o) {
  ++cls->instancesCreated;
  // The live object counter stays as it is, since the new object replaces the old one in the same
  // block.
  o->refcount = 0;
  o->marks = 0;
  uint32_t n = static_cast<uint32_t>(cls->fields.size());
  TValue* fields = o->Fields();
  for (uint32_t i = 0; i < n; ++i) fields[i] = UndefinedValue(cls->fields[i].symbol);
}

TfObject* NewInstance(TScriptClass* cls) {
  if (!cls->compiled) {
    RaiseRuntimeError(CatalogueText("Class") + cls->ClassText() +
                      KernelText("はコンパイルが完了していないため、インスタンスを生成できません"));
  }
  // A negative size means the layout is not fixed yet. A class with 3 fields gets the header size
  // plus 24 bytes.
  if (cls->instanceSize < 0) {
    cls->instanceSize = static_cast<int32_t>(TfObject::kHeaderSize + 8 * cls->fields.size());
    cls->pool.clear();
    cls->freeSet.Clear();
  }
  ++cls->instancesCreated;

  TfObject* o = NextFreeBlock(cls);
  if (!o) {
    THeapAddr block = HeapAlloc(PoolBlockBytes(cls->instanceSize));
    ++Counters().zeroBlocks;
    IndexPoolBlock(block);
    cls->pool.push_back(block);
    auto index = static_cast<uint32_t>(cls->pool.size() - 1);
    PoolIndexWord(block, cls->instanceSize) = index;
    cls->freeSet.Append(index);
    o = ObjectAtAddr(block);
    o->classId = cls->Id();
    // With -1 the check below does not destroy an object that was never there.
    o->refcount = -1;
  }
  // An unreferenced object still in the block is destroyed before reuse.
  if (o->refcount == 0) DestroyInstance(o);

  // The object leaves with count 0, so the caller must take a reference before the class's next
  // NewInstance, which may otherwise pick this block and destroy the object.
  o->refcount = 0;
  o->marks = 0;
  o->classId = cls->Id();
  uint32_t n = static_cast<uint32_t>(cls->fields.size());
  TValue* fields = o->Fields();
  for (uint32_t i = 0; i < n; ++i) fields[i] = UndefinedValue(cls->fields[i].symbol);
  ++Counters().liveObjects;
  return o;
}

void DestroyInstance(TfObject* o) {
  TScriptClass* cls = o->Class();
  if (cls) {
    TFunction* destructor = cls->Destructor();
    // The destructor runs before the fields are released, so it can still read them.
    if (destructor) destructorRunner(o, destructor);
    // The count comes from the size the block was laid out with: header plus 24 bytes gives 3
    // fields.
    uint32_t n = cls->instanceSize < 0
                     ? 0
                     : (static_cast<uint32_t>(cls->instanceSize) - TfObject::kHeaderSize) / 8;
    for (uint32_t i = 0; i < n; ++i) {
      try {
        Release(o->Field(i));
      } catch (const ERuntimeError&) {
        std::string field = i < cls->fields.size() ? SymbolName(cls->fields[i].symbol) : "";
        ConsolePrint("Decref failed at " + cls->ClassName() + "." + field);
        break;
      }
    }
  }
  o->refcount = -1;
  NoteBlockUnreferenced(o->Handle());
  --Counters().liveObjects;
}

}  // namespace lumov
