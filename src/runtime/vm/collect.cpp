// The whole collection: mark from the roots, then sweep every class pool.
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/core/scope_guard.h"
#include "runtime/vm/collector.h"
#include "runtime/vm/instance_pool.h"
#include "runtime/vm/kernel_links.h"
#include "runtime/vm/object.h"
#include "runtime/vm/process.h"
#include "runtime/vm/script_class.h"

namespace lumov {
namespace {

// Roots held outside the tree and the root process (the draw list's owners).

TCollectRoots collectRoots;

// A collection under way, and the objects whose destructors ran ahead of the
// sweep; the sweep destroys them without running them again.
struct TCollection {
  static constexpr TKernelSlot kKernelSlot = TKernelSlot::kCollection;
  bool collecting = false;

  std::unordered_set<TfObject*> destructed;
};

TCollection& Collection() {
  return KernelPart<TCollection>();
}

std::unordered_set<TfObject*>& Destructed() {
  return Collection().destructed;
}

void SkipDestructedRunner(TfObject* object, TFunction* destructor) {
  if (Destructed().count(object) == 0) RunDestructorInProcess(object, destructor);
}

uint32_t FieldCount(const TfObject* o) {
  const TScriptClass* cls = o->Class();
  if (!cls || cls->instanceSize < 0) return 0;
  return (static_cast<uint32_t>(cls->instanceSize) - TfObject::kHeaderSize) / 8;
}

// The garbage in the order its destructors run: an object before the objects
// its fields refer to, so that a destructor still finds the objects it reads
// whole (a string's destructor, for one, gives up its text). Objects that do
// not refer to one another keep the sweep's order; in a ring of references
// the order is that of the walk. This is the reverse post-order of a
// depth-first walk over the garbage, started from each object in reverse
// sweep order.
std::vector<TfObject*> DestructionOrder(const std::vector<TfObject*>& garbage) {
  std::unordered_map<TfObject*, uint8_t> state;  // 0 unseen, 1 on the walk, 2 done
  for (TfObject* o : garbage) state[o] = 0;
  std::vector<TfObject*> postOrder;
  postOrder.reserve(garbage.size());
  std::vector<std::pair<TfObject*, uint32_t>> walk;
  for (auto at = garbage.rbegin(); at != garbage.rend(); ++at) {
    TfObject* start = *at;
    if (state[start] != 0) continue;
    state[start] = 1;
    walk.emplace_back(start, 0);
    while (!walk.empty()) {
      auto& [o, next] = walk.back();
      if (next < FieldCount(o)) {
        TfObject* f = ObjectOf(o->Field(next++));
        auto it = f ? state.find(f) : state.end();
        if (it != state.end() && it->second == 0) {
          it->second = 1;
          walk.emplace_back(f, 0);
        }
        continue;
      }
      state[o] = 2;
      postOrder.push_back(o);
      walk.pop_back();
    }
  }
  return std::vector<TfObject*>(postOrder.rbegin(), postOrder.rend());
}

// Runs the destructor of every object the sweep will destroy (unmarked pool
// blocks in use) before any of them is destroyed. While they run, each of
// those objects holds one extra count, so that an allocation made by a
// destructor never reuses the block of an object still waiting for its turn.
void RunDestructorsAhead(const std::vector<TScriptClass*>& classes) {
  std::vector<TfObject*> garbage;
  for (TScriptClass* cls : classes) {
    for (THeapAddr block : cls->pool) {
      TfObject* o = ObjectAtAddr(block);
      if (o->refcount >= 0 && o->marks == 0) garbage.push_back(o);
    }
  }
  if (garbage.empty()) return;
  for (TfObject* o : garbage) ++o->refcount;
  SetDestructorRunner(SkipDestructedRunner);
  for (TfObject* o : DestructionOrder(garbage)) {
    if (o->refcount <= 0 || !Destructed().insert(o).second) continue;
    if (TFunction* destructor = o->Class()->Destructor()) RunDestructorInProcess(o, destructor);
  }
  for (TfObject* o : garbage) {
    if (o->refcount > 0 && --o->refcount == 0) NoteBlockUnreferenced(o->Handle());
  }
}

void EndCollection() {
  if (!Destructed().empty()) {
    Destructed().clear();
    SetDestructorRunner(nullptr);
  }
  Collection().collecting = false;
}

}  // namespace

void SetCollectRoots(const TCollectRoots& roots) {
  collectRoots = roots;
}

void Collect(bool checkMode) {
  // A destructor run by the sweep may reach code that asks for another
  // collection; the marks of the one in progress must not be disturbed.
  if (Collection().collecting) return;
  Collection().collecting = true;
  SetCollectorCheckMode(checkMode);
  TScopeGuard end([] { EndCollection(); });
  if (collectRoots.markTree) collectRoots.markTree();
  KernelLinks().MarkExtraRoots();
  if (RunState().rootProcess) MarkStack(RunState().rootProcess, MarkValue);
  if (!checkMode && collectRoots.treeClasses && collectRoots.sweepTree) {
    RunDestructorsAhead(collectRoots.treeClasses());
  }
  if (collectRoots.sweepTree) collectRoots.sweepTree();
}

}  // namespace lumov
