#include "frontend/snippet_eval.h"

#include "frontend/compile_driver.h"
#include "platform/core/kernel_context.h"
#include "platform/fs/host_fs.h"
#include "resources/classes/class_alias.h"
#include "resources/classes/class_resource.h"
#include "runtime/vm/instance_pool.h"
#include "runtime/vm/object.h"
#include "runtime/vm/process.h"
#include "runtime/vm/time_slots.h"

namespace lumov {

TEvalCache& EvalCache() {
  return KernelValue<TEvalCache, TKernelSlot::kSnippetCache>();
}

std::unique_ptr<TRTTI> TEvalCache::CompileSnippet(std::string_view source, bool report) {
  auto cls = std::make_unique<TRTTI>("eval" + std::to_string(counter_));
  ++counter_;
  std::string text(source);
  int result = CompileClass(*cls, text, report);
  if (result != 0 || !cls->compiled) return nullptr;
  return cls;
}

namespace {

// Evaluate without its time slot.
int EvaluateTimed(std::string_view source, bool report) {
  std::unique_ptr<TRTTI> cls = EvalCache().CompileSnippet(source, report);
  if (!cls) return 1;
  TValue self = NullValue();
  int status = 1;
  try {
    SetObject(self, NewInstance(cls.get()));
    TProcess* p = CreateProcess(ObjectOf(self), nullptr);
    TimeSlotStart(72);
    RunToEnd(p);
    TimeSlotStop(72);
    // The status has to be copied out before Destroy takes the process away.
    status = p->status;
    Destroy(p);
    // The pointer is taken before SetNull, because afterwards the cell no longer leads to the
    // object and its refcount could not be checked.
    TfObject* o = ObjectOf(self);
    SetNull(self);
    // An object the snippet stored somewhere stays alive (it outlives its
    // class as a class-less object); only an unreferenced one is destroyed.
    if (o->refcount == 0) DestroyInstance(o);
  } catch (const ERuntimeError& e) {
    ShowError(e.Message(), report);
    status = 2;
  }
  return status;
}

}  // namespace

int Evaluate(std::string_view source, bool report) {
  TimeSlotStart(70);
  int status = EvaluateTimed(source, report);
  TimeSlotStop(70);
  return status;
}

TValue* ValueOf(std::string_view expression) {
  Evaluate("extends Object; $_tmp_valueOf=" + std::string(expression) + ";", true);
  TResource* root = RootResource();
  TResource* global = root ? root->Lookup("$_tmp_valueOf") : nullptr;
  return global ? global->ValueRef() : nullptr;
}

TMultiEvaluator::TMultiEvaluator() {
  lines_.push_back("extends Object; $_exec_checkPoint=-1;");
}

void TMultiEvaluator::Add(std::string_view statement) {
  // The size is read before the push, so the number is the new entry's index: the first statement
  // sets the global to 1, the second to 2. After a run it names the last statement that finished,
  // or -1 if none did.
  lines_.push_back(std::string(statement) +
                   "\r\n$_exec_checkPoint=" + std::to_string(lines_.size()) + ";");
}

TResource* TSnippetLinks::AliasLookup(std::string_view name) {
  return AliasGet(name);
}

void TSnippetLinks::RunSnippet(std::string_view snippet) {
  Evaluate(snippet, true);
}

}  // namespace lumov
