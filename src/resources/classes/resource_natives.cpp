/*
 * Lets scripts reach the resource tree by name. Each native counts its arguments from 1 and writes
 * its answer, if it has one, over the receiver. With too few arguments it returns at once and the
 * receiver stays as it was. Names are looked up from the root, and a missing root counts as
 * nothing found.
 */
#include "resources/classes/resource_natives.h"

#include "resources/classes/class_resource.h"
#include "resources/tree/resource.h"
#include "runtime/vm/console_port.h"
#include "runtime/vm/instance_pool.h"
#include "runtime/vm/runtime_error.h"

namespace lumov {
namespace {

TResource* LookupArg(TValue* receiver, int32_t i) {
  TResource* root = RootResource();
  return root ? root->Lookup(ValueToText(*NativeArg(receiver, i))) : nullptr;
}

// The value cell of a $ global named by argument 1, or nullptr.
TValue* GlobalCell(TValue* receiver) {
  std::string name = ValueToText(*NativeArg(receiver, 1));
  // Only names starting with $ get through, so a plain path to a class, say, does not give access
  // to its value cell.
  if (name.empty() || name[0] != '$') return nullptr;
  TResource* root = RootResource();
  TResource* found = root ? root->Lookup(name) : nullptr;
  return found ? found->ValueRef() : nullptr;
}

void GetGlobal(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  if (TValue* cell = GlobalCell(receiver)) {
    AssignValue(*receiver, cell);
  } else {
    SetInt(*receiver, 0);
  }
}

void SetGlobal(TValue* receiver, int32_t count, int32_t) {
  if (count < 2) return;
  if (TValue* cell = GlobalCell(receiver)) AssignValue(*cell, NativeArg(receiver, 2));
}

void NewInstanceByName(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  auto* cls = dynamic_cast<TRTTI*>(LookupArg(receiver, 1));
  // A class that is not compiled answers 0, like an unknown name.
  if (cls && cls->compiled) {
    SetObject(*receiver, NewInstance(cls));
  } else {
    SetInt(*receiver, 0);
  }
}

void InitResource(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  TResource* r = LookupArg(receiver, 1);
  // The answer becomes 0 only when Initialize raises a runtime error; a name that finds nothing
  // also answers 1.
  int32_t answer = 1;
  if (r) {
    try {
      r->Initialize();
    } catch (const ERuntimeError& e) {
      ConsolePrint(e.Message());
      answer = 0;
    }
  }
  SetInt(*receiver, answer);
}

void GetResource(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  if (TResource* r = LookupArg(receiver, 1)) {
    AssignValue(*receiver, r->ScriptObject());
  } else {
    SetInt(*receiver, 0);
  }
}

}  // namespace

const TNativeGroup& ResourceObjectNatives() {
  static const TNativeGroup group = {
      {"classes.lang.Object", "getGlobal", GetGlobal},
      {"classes.lang.Object", "setGlobal", SetGlobal},
      {"classes.lang.Object", "_newInstance", NewInstanceByName},
      {"classes.lang.Object", "_n_initResource", InitResource},
      {"classes.lang.Object", "_n_getResource", GetResource},
  };
  return group;
}

}  // namespace lumov
