// The interpreter: Run's slice loop and the dispatch of every instruction.
// sp and pc live in locals during a pass; they are written back to the process
// before anything that may look at them (natives, nested runs, reports) and
// when an error leaves the pass.
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/core/scope_guard.h"
#include "runtime/vm/arithmetic.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/function.h"
#include "runtime/vm/host_list.h"
#include "runtime/vm/instance_pool.h"
#include "runtime/vm/kernel_text.h"
#include "runtime/vm/object.h"
#include "runtime/vm/opcodes.h"
#include "runtime/vm/process.h"
#include "runtime/vm/runtime_error.h"
#include "runtime/vm/script_class.h"
#include "runtime/vm/string_object.h"
#include "runtime/vm/symbols.h"

namespace lumov {
namespace {

[[noreturn]] void StackOverflow() {
  RaiseRuntimeError(CatalogueText("Stack Overflow."));
}

std::string NonObjectText(const TValue& v) {
  return ValueToText(v) +
         CatalogueText(v.tag == tvUndefined ? " is not initialized." : " is not Object.");
}

std::string NotCallableText(const TValue& receiver, const std::string& name) {
  return NonObjectText(receiver) + CatalogueText(" Method") + name +
         CatalogueText(" cannot be called.");
}

[[noreturn]] void NativeNotInvocable(const TFunction* f) {
  RaiseRuntimeError(CatalogueText(KernelText("Native関数")) + f->GetName() +
                    CatalogueText(" cannot be invoked."));
}

const std::string& ForInText() {
  static const std::string text = R"("Cannot apply ""for in .."" to non-Array Value.")";
  return text;
}

inline TValue InlineValue(const uint32_t* at) {
  TValue v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

inline const uint32_t* JumpBy(const uint32_t* pc) {
  return reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pc) +
                                           static_cast<int32_t>(pc[1]));
}

TValue* CellAt(THeapAddr a) {
  return HeapPtr<TValue>(a);
}

struct TPass {
  TProcess* p;
  TValue* sp;
  uint32_t* pc;
  TValue* fp;        // local 0 of the current frame
  TValue* thisCell;  // receiver of the current frame
  TValue* stackBase;

  void Sync() {
    p->sp = sp;
    p->pc = pc;
  }

  void Push(const TValue& v) {
    if (sp - 1 < stackBase) StackOverflow();
    *--sp = v;
  }

  void Report(const std::string& text) {
    Sync();
    ReportError(p, text);
  }

  TValue* ScratchRef(const TValue& content) {
    TValue& s = ScratchCell();
    s = content;
    return &s;
  }

  // Call sequence: the new frame below the arguments, locals set to null.
  void EnterCall(TFunction* f, uint32_t count, const uint32_t* returnPc) {
    auto* m = static_cast<TNormalFunction*>(f);
    if (!m->code) {
      RaiseRuntimeError(CatalogueText("Method") + m->GetName() + CatalogueText(" is undefined."));
    }
    TValue* receiver = sp + count;
    auto* record = reinterpret_cast<TFrameRecord*>(sp) - 1;
    TValue* newFp = reinterpret_cast<TValue*>(record) - 1;
    size_t locals = m->locals.size();
    TValue* newSp = locals > 0 ? newFp - (locals - 1) : reinterpret_cast<TValue*>(record);
    if (reinterpret_cast<uint8_t*>(newSp) < reinterpret_cast<uint8_t*>(stackBase) + 100) {
      StackOverflow();
    }
    *record = TFrameRecord{m->Handle(),
                           count,
                           reinterpret_cast<uint64_t>(returnPc),
                           HeapAddrOf(receiver),
                           p->frame ? HeapAddrOf(p->frame) : 0,
                           p->pointClass,
                           p->pointOffset};
    for (TValue* c = newFp; c >= newSp; --c) *c = NullValue();
    p->frame = record;
    p->thisCell = thisCell = receiver;
    fp = newFp;
    sp = newSp;
    pc = m->code->Code();
  }

  // Native calling convention. Returns false when the native killed this
  // process (its stack is released: nothing more may be touched).
  bool CallNative(TFunction* f, uint32_t count, uint32_t* next) {
    TValue* receiver = sp + count;
    Sync();  // sp stays on the last argument, so the arguments stay owned by the stack
    static_cast<TNativeFunction*>(f)->routine(receiver, static_cast<int32_t>(count), 0);
    if (p->released) return false;
    sp = receiver;
    pc = next;
    for (uint32_t i = 1; i <= count; ++i) Release(receiver[-static_cast<int32_t>(i)]);
    return true;
  }

  // Dispatch of a method found for a call instruction.
  bool Invoke(TFunction* f, uint32_t count, uint32_t* next) {
    if (f->IsNative()) return CallNative(f, count, next);
    EnterCall(f, count, next);
    return true;
  }

  void Return() {
    TValue v = *sp;
    TFrameRecord* record = p->frame;
    for (TValue* c = sp + 1; c <= fp; ++c) Release(*c);
    TValue* receiver = CellAt(record->receiverCell);
    uint32_t count = record->argCount;
    Release(*receiver);
    for (uint32_t i = 1; i <= count; ++i) Release(receiver[-static_cast<int32_t>(i)]);
    *receiver = v;
    sp = receiver;
    pc = reinterpret_cast<uint32_t*>(record->returnPc);
    if (record->callerFrame) {
      p->frame = HeapPtr<TFrameRecord>(record->callerFrame);
      p->thisCell = thisCell = CellAt(p->frame->receiverCell);
      fp = reinterpret_cast<TValue*>(p->frame) - 1;
    } else {
      p->frame = nullptr;
      p->resultCell = receiver;
      Halt(p);
    }
  }

  TFunction* FindCallee(uint32_t count, int32_t symbol, uint32_t& cache) {
    TValue& receiver = sp[count];
    if (TfObject* o = ObjectOf(receiver)) {
      TScriptClass* cls = o->Class();
      int32_t slot = cls->LookupMethod(symbol, cache);
      if (slot >= 0) {
        TFunction* f = cls->methods[static_cast<size_t>(slot)];
        if (f->IsNative()) NativeNotInvocable(f);
        return f;
      }
    }
    return MissingCallee(count, symbol);
  }

  // The report and the _errorHook of a call whose method was not found.
  TFunction* MissingCallee(uint32_t count, int32_t symbol) {
    TValue& receiver = sp[count];
    const std::string& name = SymbolName(symbol);
    if (TfObject* o = ObjectOf(receiver)) {
      TScriptClass* cls = o->Class();
      std::string text = CatalogueText("Method") + name + CatalogueText(" is not defined.");
      Report(text);
      uint32_t hookCache = 0;
      int32_t hook = cls->LookupMethod(sym::kErrorHook, hookCache);
      if (hook < 0) RaiseRuntimeError(text);
      return cls->methods[static_cast<size_t>(hook)];
    }
    std::string text = NotCallableText(receiver, name);
    if (receiver.tag != tvError) Report(text);
    TScriptClass* object = ObjectClass();
    uint32_t hookCache = 0;
    int32_t hook = object ? object->LookupMethod(sym::kErrorHook, hookCache) : -1;
    if (hook < 0) RaiseRuntimeError(text);
    return object->methods[static_cast<size_t>(hook)];
  }

  // Field lookup of opcodes 5 and 10: the field cell, or nullptr after the
  // reports (the caller then uses error 0).
  TValue* FindField(const TValue& target, int32_t symbol, uint32_t& cache) {
    if (TfObject* o = ObjectOf(target)) {
      int32_t index = o->Class()->LookupField(symbol, cache);
      if (index >= 0) return &o->Field(static_cast<uint32_t>(index));
      Report(CatalogueText("Variable") + SymbolName(symbol) + CatalogueText(" is not defined."));
      cache = 0;
      return nullptr;
    }
    if (target.tag != tvError) {
      Report(NonObjectText(target) + CatalogueText(" Field") + SymbolName(symbol) +
             CatalogueText(" cannot be read."));
    }
    return nullptr;
  }

  TValue* ThisField(uint32_t index) {
    if (thisCell->tag != tvObject) return ScratchRef(ErrorValue(0));
    return &ObjectAtAddr(thisCell->payload)->Field(index);
  }

  void Compare(TOpcode op) {
    TValue a = sp[1], b = sp[0];
    Release(a);
    Release(b);
    float d = CompareValues(a, b);
    bool r = false;
    switch (op) {
      case Op_GT:
        r = d > 0;
        break;
      case Op_GTE:
        r = d >= 0;
        break;
      case Op_LT:
        r = d < 0;
        break;
      case Op_LTE:
        r = d <= 0;
        break;
      case Op_EQ:
        r = d == 0;
        break;
      default:
        r = d != 0;
        break;
    }
    sp[1] = FloatValue(r ? 1.0f : 0.0f);
    ++sp;
  }

  void AddSubst(bool subtract) {
    TValue& r = sp[1];
    TValue v = sp[0];
    if (r.tag != tvRef) RaiseRuntimeError(CatalogueText("Invalid Instruction") + "36");
    TValue& t = *RefTarget(r);
    if (t.tag == tvInt) {
      if (v.tag == tvInt) {
        uint32_t a = t.payload, b = v.payload;
        t = IntValue(static_cast<int32_t>(subtract ? a - b : a + b));
      } else if (v.tag == tvFloat) {
        double x = subtract ? double(t.AsInt()) - v.AsFloat() : double(t.AsInt()) + v.AsFloat();
        t = FloatValue(RoundToSingle(x));
      } else {
        Release(v);
      }
    } else if (t.tag == tvFloat) {
      if (v.tag == tvInt || v.tag == tvFloat) {
        double x = subtract ? t.AsFloat() - ValueToFloat(v) : t.AsFloat() + ValueToFloat(v);
        t = FloatValue(RoundToSingle(x));
      } else {
        Release(v);
      }
    } else if (t.tag == tvObject) {
      Release(v);
    } else {
      t = v;  // the count moves from the stack cell
    }
    ++sp;
  }
};

// The pass loop keeps sp, pc, the frame pointer, the receiver cell and the
// step count in locals (registers); the cold paths — calls, returns, natives,
// allocations, reports — go through the TPass helpers, with the state saved
// into the process before and loaded back after (SAVE / LOAD).
void ExecutePass(TProcess* p) {
  TPass x{p,
          p->sp,
          const_cast<uint32_t*>(p->pc),
          p->frame ? p->FramePointer() : nullptr,
          p->thisCell,
          p->StackBase()};
  TValue* sp = x.sp;
  uint32_t* pc = x.pc;
  TValue* fp = x.fp;
  TValue* thisCell = x.thisCell;
  TValue* const stackBase = x.stackBase;
  int32_t steps = p->stepsLeft;

#define SAVE()             \
  do {                     \
    x.sp = sp;             \
    x.pc = pc;             \
    x.fp = fp;             \
    x.thisCell = thisCell; \
    p->stepsLeft = steps;  \
    x.Sync();              \
  } while (0)
#define LOAD()             \
  do {                     \
    sp = x.sp;             \
    pc = x.pc;             \
    fp = x.fp;             \
    thisCell = x.thisCell; \
    steps = p->stepsLeft;  \
  } while (0)
#define PUSH(v)                              \
  do {                                       \
    if (sp - 1 < stackBase) StackOverflow(); \
    *--sp = (v);                             \
  } while (0)

  try {
    while (steps >= 1) {
      --steps;
      switch (*pc) {
        case Op_Pop: {
          TValue v = *sp++;
          Release(v);
          pc += 1;
          break;
        }
        case Op_Push:
          PUSH(InlineValue(pc + 1));
          pc += 3;
          break;
        case Op_PushString: {
          uint32_t length = pc[1];
          const char* text = reinterpret_cast<const char*>(pc + 2);
          int32_t allowance = gRun.debuggerAllowance;
          SAVE();
          TfObject* s = NewString(std::string_view(text, strnlen(text, length)));
          gRun.debuggerAllowance = allowance;
          PUSH((TValue{tvObject, {0, 0, 0}, s->Handle()}));
          AddRef(*sp);
          pc += 2 + length / 4;
          break;
        }
        case Op_PushThis:
          PUSH(*thisCell);
          AddRef(*sp);
          pc += 1;
          break;
        case Op_SMemberValPtr: {
          TValue old = *sp;
          if (TfObject* o = ObjectOf(old)) {
            *sp = RefValue(&o->Field(pc[1]));
            Release(old);
          } else {
            *sp = RefValue(x.ScratchRef(ErrorValue(0)));
          }
          pc += 2;
          break;
        }
        case Op_DMemberValPtr:
        case Op_DMemberValPtr_Deref: {
          bool deref = *pc == Op_DMemberValPtr_Deref;
          TValue old = *sp;
          TValue* field = nullptr;
          if (TfObject* o = ObjectOf(old)) {
            int32_t index = o->Class()->LookupField(static_cast<int32_t>(pc[1]), pc[2]);
            if (index >= 0) field = &o->Field(static_cast<uint32_t>(index));
          }
          if (!field) {
            SAVE();
            field = x.FindField(old, static_cast<int32_t>(pc[1]), pc[2]);
            LOAD();
          }
          if (deref) {
            TValue v = field ? *field : ErrorValue(0);
            AddRef(v);
            *sp = v;
          } else {
            *sp = RefValue(field ? field : x.ScratchRef(ErrorValue(0)));
          }
          Release(old);
          pc += deref ? 4 : 3;
          break;
        }
        case Op_LocalValPtr:
          PUSH(RefValue(fp - pc[1]));
          pc += 2;
          break;
        case Op_ArgValPtr: {
          uint32_t i = pc[1];
          TValue* cell = i < p->frame->argCount ? thisCell - 1 - i : x.ScratchRef(NullValue());
          PUSH(RefValue(cell));
          pc += 2;
          break;
        }
        case Op_PushThis_SMemberValPtr: {
          TValue* field = thisCell->tag == tvObject ? &ObjectAtAddr(thisCell->payload)->Field(pc[2])
                                                    : x.ScratchRef(ErrorValue(0));
          PUSH(RefValue(field));
          pc += 3;
          break;
        }
        case Op_PushThis_SMemberValPtr_Deref: {
          TValue v = thisCell->tag == tvObject ? ObjectAtAddr(thisCell->payload)->Field(pc[2])
                                               : ErrorValue(0);
          PUSH(v);
          AddRef(*sp);
          pc += 4;
          break;
        }
        case Op_LocalValPtr_Deref:
          PUSH(fp[-static_cast<int32_t>(pc[1])]);
          AddRef(*sp);
          pc += 3;
          break;
        case Op_ArgValPtr_Deref: {
          uint32_t i = pc[1];
          PUSH(i < p->frame->argCount ? thisCell[-1 - static_cast<int32_t>(i)] : NullValue());
          AddRef(*sp);
          pc += 3;
          break;
        }
        case Op_Push_Deref:
          PUSH(*RefTarget(InlineValue(pc + 1)));
          AddRef(*sp);
          pc += 4;
          break;
        case Op_DCall: {
          uint32_t count = pc[1];
          SAVE();
          TFunction* f = x.FindCallee(count, static_cast<int32_t>(pc[2]), pc[3]);
          if (!x.Invoke(f, count, pc + 4)) return;
          LOAD();
          break;
        }
        case Op_SCall: {
          uint32_t count = pc[1];
          TValue& receiver = sp[count];
          TfObject* o = ObjectOf(receiver);
          if (!o) RaiseRuntimeError(NotCallableText(receiver, std::to_string(pc[2])));
          TFunction* f = o->Class()->MethodAt(pc[2]);
          if (!f) RaiseListIndexError(pc[2]);
          SAVE();
          if (!x.Invoke(f, count, pc + 3)) return;
          LOAD();
          break;
        }
        case Op_SuperCall: {
          TFunction* f = FunctionFromHandle(pc[2]);
          if (!f) RaiseRuntimeError(CatalogueText("Invalid Instruction") + "16");
          SAVE();
          if (!x.Invoke(f, pc[1], pc + 3)) return;
          LOAD();
          break;
        }
        case Op_NativeCall: {
          TFunction* f = FunctionFromHandle(pc[2]);
          if (!f || !f->IsNative()) RaiseRuntimeError(CatalogueText("Invalid Instruction") + "17");
          SAVE();
          if (!x.CallNative(f, pc[1], pc + 3)) return;
          LOAD();
          break;
        }
        case Op_Constructor: {
          uint32_t count = pc[1];
          TScriptClass* cls = ClassById(pc[2]);
          if (!cls) RaiseRuntimeError(CatalogueText("Invalid Instruction") + "18");
          int32_t allowance = gRun.debuggerAllowance;
          SAVE();
          TfObject* o = NewInstance(cls);
          gRun.debuggerAllowance = allowance;
          SetObject(sp[count], o);
          if (TFunction* ctor = cls->Constructor()) {
            if (!x.Invoke(ctor, count, pc + 3)) return;
            LOAD();
          } else {
            // No constructor in the whole chain: the new object is the value.
            TValue* r = sp + count;
            for (uint32_t i = 1; i <= count; ++i) Release(r[-static_cast<int32_t>(i)]);
            sp = r;
            pc += 3;
          }
          break;
        }
        case Op_Add:
        case Op_Sub:
        case Op_Mul:
        case Op_Div:
        case Op_Mod: {
          TValue& l = sp[1];
          TValue& r = sp[0];
          if (l.tag == tvInt && r.tag == tvInt && *pc <= Op_Mul) {
            uint32_t a = l.payload, b = r.payload;
            l.payload = *pc == Op_Add ? a + b : *pc == Op_Sub ? a - b : a * b;
          } else {
            SAVE();
            ApplyArithmetic(static_cast<TOpcode>(*pc), l, r);
          }
          ++sp;
          pc += 1;
          break;
        }
        case Op_GT:
        case Op_GTE:
        case Op_LT:
        case Op_LTE:
        case Op_EQ:
        case Op_NEQ:
          x.sp = sp;
          x.Compare(static_cast<TOpcode>(*pc));
          sp = x.sp;
          pc += 1;
          break;
        case Op_And:
        case Op_Or:
          pc += 1;
          break;
        case Op_Is: {
          TValue old = *sp;
          TfObject* o = ObjectOf(old);
          TScriptClass* cls = ClassById(pc[1]);
          bool is = o && cls && o->Class()->InheritsFrom(cls);
          *sp = IntValue(is ? 1 : 0);
          Release(old);
          pc += 2;
          break;
        }
        case Op_Not: {
          TValue old = *sp;
          *sp = IntValue(IsTrue(old) ? 0 : 1);
          Release(old);
          pc += 1;
          break;
        }
        case Op_Neg: {
          TValue& v = *sp;
          if (v.tag == tvInt) {
            v = IntValue(static_cast<int32_t>(0u - v.payload));
          } else if (v.tag == tvFloat) {
            v = FloatValue(-v.AsFloat());
          }
          pc += 1;
          break;
        }
        case Op_Subst: {
          TValue& r = sp[1];
          TValue v = sp[0];
          if (r.tag != tvRef) RaiseRuntimeError(CatalogueText("Invalid Instruction") + "35");
          TValue& t = *RefTarget(r);
          TValue old = t;
          t = v;
          r = v;
          AddRef(r);
          ++sp;
          Release(old);
          pc += 1;
          break;
        }
        case Op_AddSubst:
        case Op_SubSubst: {
          TValue& r = sp[1];
          TValue v = sp[0];
          if (r.tag == tvRef && v.tag == tvInt && RefTarget(r)->tag == tvInt) {
            TValue& t = *RefTarget(r);
            t.payload = *pc == Op_AddSubst ? t.payload + v.payload : t.payload - v.payload;
            ++sp;
          } else {
            x.sp = sp;
            x.AddSubst(*pc == Op_SubSubst);
            sp = x.sp;
          }
          pc += 1;
          break;
        }
        case Op_Deref:
          if (sp->tag == tvRef) {
            *sp = *RefTarget(*sp);
            AddRef(*sp);
          }
          pc += 1;
          break;
        case Op_Jump:
          pc = const_cast<uint32_t*>(JumpBy(pc));
          break;
        case Op_JumpZero: {
          TValue v = *sp++;
          bool truth = IsTrue(v);
          Release(v);
          pc = truth ? pc + 2 : const_cast<uint32_t*>(JumpBy(pc));
          break;
        }
        case Op_Jump_And:
        case Op_Jump_Or: {
          bool truth = IsTrue(*sp);
          if (truth == (*pc == Op_Jump_Or)) {
            pc = const_cast<uint32_t*>(JumpBy(pc));
          } else {
            TValue v = *sp++;
            Release(v);
            pc += 2;
          }
          break;
        }
        case Op_Ret:
          SAVE();
          x.Return();
          if (!p->frame) {
            x.Sync();
            return;
          }
          LOAD();
          break;
        case Op_InitForIn: {
          PUSH(NullValue());
          PUSH(NullValue());
          TfObject* o = ObjectOf(sp[2]);
          TScriptClass* array = ArrayClass();
          if (!o || !array || !o->Class()->InheritsFrom(array)) {
            RaiseRuntimeError(CatalogueText(ForInText()));
          }
          static const int32_t bodySymbol = InternSymbol("_x");
          uint32_t cache = 0;
          int32_t index = o->Class()->LookupField(bodySymbol, cache);
          sp[1] = index >= 0 ? o->Field(static_cast<uint32_t>(index)) : NullValue();
          sp[0] = IntValue(0);
          pc += 1;
          break;
        }
        case Op_DoForIn: {
          int32_t i = ValueToInt(sp[0]);
          TList* list = ListOf(sp[1]);
          if (!list || i < 0 || static_cast<uint32_t>(i) >= list->Count()) {
            pc = const_cast<uint32_t*>(JumpBy(pc));
            break;
          }
          TValue& var = sp[3];
          TValue* target = var.tag == tvRef ? RefTarget(var) : x.ScratchRef(NullValue());
          AssignValue(*target, &list->AtUnchecked(static_cast<uint32_t>(i)));
          sp[0] = IntValue(i + 1);
          pc += 2;
          break;
        }
        case Op_ClearForIn: {
          TValue third = sp[2], fourth = sp[3];
          sp += 4;
          Release(third);
          Release(fourth);
          pc += 1;
          break;
        }
        case Op_Point:
          p->pointClass = pc[1];
          p->pointOffset = pc[2];
          p->pointSpare = pc[3];
          pc += 4;
          break;
        case Op_Halt:
          SAVE();
          Halt(p);
          LOAD();
          break;
        default:
          RaiseRuntimeError(CatalogueText("Invalid Instruction") +
                            std::to_string(static_cast<int8_t>(*pc & 0xFF)));
      }
    }
  } catch (...) {
    // The pass's registers go back to the process before the error travels
    // on. A catch rather than a guard: a guard would take the addresses of sp
    // and pc and keep them out of registers on the hot path.
    x.sp = sp;
    x.pc = pc;
    p->stepsLeft = steps;
    x.Sync();
    throw;
  }
  SAVE();
#undef SAVE
#undef LOAD
#undef PUSH
}

void EndWithError(TProcess* p, const std::string& message) {
  bool justReported =
      message == gRun.lastReported && gRun.lastReportedProcess == p && gRun.lastReportedPc == p->pc;
  if (!justReported) {
    TTraceList trace = StackTrace(p);
    ConsoleError(message, &trace, true);
  }
  p->status = 2;
  Kill(p);
}

// Runs nest (natives run processes, destructors and snippets run in their
// own); a bound keeps a script that nests without end from exhausting the
// host's stack.
constexpr int kMaxNestedRuns = 200;
int nestedRuns = 0;

}  // namespace

void Run(TProcess* p, int32_t budget) {
  if (!p->frame || p->halted) return;
  if (p->running) RaiseRuntimeError(CatalogueText("The process is already running."));
  if (nestedRuns >= kMaxNestedRuns) RaiseRuntimeError(CatalogueText("Too many nested runs."));
  ++nestedRuns;
  TProcess* saved = gRun.current;
  gRun.current = p;
  p->running = true;
  p->yieldRequested = false;
  int32_t d = budget <= 0 ? kUnlimitedSteps : budget;
  try {
    while (d > 0) {
      if (p->yieldRequested || p->halted) break;
      p->stepsLeft = std::min(d, gRun.debuggerAllowance);
      p->stepsOfPass = p->stepsLeft;
      ExecutePass(p);
      if (gRun.debuggerAllowance < kUnlimitedSteps) gRun.debuggerAllowance -= p->stepsOfPass;
      d -= p->stepsOfPass;
      if (gRun.debuggerAllowance <= 0) {
        if (gRun.stopInDebugger) {
          gRun.stopInDebugger();
        } else {
          gRun.debuggerAllowance = kUnlimitedSteps;  // no debugger: go on
        }
        if (gRun.debuggerAllowance < kUnlimitedSteps) d = gRun.debuggerAllowance;
      }
    }
    if (d < 1 && !p->halted && !p->yieldRequested && gRun.reportPreemption) {
      gRun.preempted = true;
      TfObject* o = p->thisCell ? ObjectOf(*p->thisCell) : nullptr;
      if (o && o->Class()) gRun.preemptedClassName = o->Class()->ClassName();
    }
  } catch (const ERuntimeError& e) {
    EndWithError(p, e.Message());
  } catch (const std::bad_alloc&) {
    EndWithError(p, "Out of memory");
  } catch (const std::exception& e) {
    EndWithError(p, e.what());
  }
  p->running = false;
  gRun.current = saved;
  --nestedRuns;
}

void RunToEnd(TProcess* p, int32_t slice) {
  TScopedValue keepPreempted(gRun.preempted, gRun.preempted);
  while (p->frame && !p->halted) Run(p, slice);
}

}  // namespace lumov
