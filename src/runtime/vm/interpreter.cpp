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
#include "runtime/vm/generation_limit.h"
#include "runtime/vm/host_list.h"
#include "runtime/vm/instance_pool.h"
#include "runtime/vm/kernel_text.h"
#include "runtime/vm/name_hints.h"
#include "runtime/vm/object.h"
#include "runtime/vm/opcodes.h"
#include "runtime/vm/prepared_code.h"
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
  // An uninitialized variable's text is "Variable" and its name: the
  // catalogue piece, so that a translation can put a blank between them.
  if (v.tag == tvUndefined) {
    return CatalogueText("Variable") + SymbolName(v.AsInt()) +
           CatalogueText(" is not initialized.");
  }
  return ValueToText(v) + CatalogueText(" is not Object.");
}

std::string NotCallableText(const TValue& receiver, const std::string& name) {
  std::string hint;
  if (receiver.tag == tvUndefined) hint = GlobalNameHint(SymbolName(receiver.AsInt()));
  return NonObjectText(receiver) + CatalogueText(" Method") + name +
         CatalogueText(" cannot be called.") + hint;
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

inline TValue* CellAt(THeapAddr a) {
  return HeapPtr<TValue>(a);
}

// Dispatch reads the word at pc + delta bytes: the prepared form of the
// current block, or the block itself (delta 0) when pc lies in no block the
// frame knows. limit bounds the dispatch table for the words read.
void SelectBlock(TProcess* p, TCodeBlock* block, const uint32_t* pc, intptr_t& delta,
                 uint32_t& limit) {
  p->block = block;
  if (block && RunState().usePreparedCode && block->Holds(pc)) {
    delta = block->PreparedDelta();
    limit = kPreparedCount;
  } else {
    delta = 0;
    limit = kOpcodeCount;
  }
}

// The block the current frame runs: its method's, or for a class main
// program the receiver's class's.
void SelectFrameBlock(TProcess* p, const uint32_t* pc, intptr_t& delta, uint32_t& limit) {
  if (p->block && p->block->Holds(pc)) return SelectBlock(p, p->block, pc, delta, limit);
  TFrameRecord* f = p->frame;
  TCodeBlock* block = nullptr;
  if (f && f->method) {
    TFunction* m = FunctionFromHandle(f->method);
    if (m && !m->IsNative()) block = static_cast<TNormalFunction*>(m)->code.get();
  } else if (f) {
    TfObject* o = ObjectOf(*CellAt(f->receiverCell));
    TScriptClass* cls = o ? o->Class() : nullptr;
    if (cls) block = cls->mainCode.get();
  }
  SelectBlock(p, block, pc, delta, limit);
}

// The frame record of the frame whose local 0 is at fp. The pass keeps the
// current frame in fp and its receiver in thisCell; the process's own notes
// of them (p->frame, p->thisCell) are brought up to date when the pass hands
// over to anything else (SAVE, a report, an error, the pass's end).
// A call of a kForwardArgs method without a frame of its own, when the
// native's try form succeeds: the cells its PushThis, field and argument
// pushes would make go below the call's stack (scratch) and the native runs
// on them; the answer takes the receiver cell and the call's cells are
// released, as the block's Ret would. False (nothing changed) when the try
// fails: the method then runs as written.
bool ForwardWithoutFrame(TCodeBlock& code, TValue* receiver, uint32_t count, TValue* scratch) {
  TNativeTry attempt = ForwardedTry(code);
  if (!attempt) return false;
  const TForwardCall& call = code.forward;
  auto argument = [&](uint32_t i) {
    return i < count ? receiver[-1 - static_cast<int32_t>(i)] : NullValue();
  };
  TValue* cells = scratch - 1;
  cells[0] = *receiver;
  cells[-1] = ObjectAtAddr(receiver->payload)->Field(call.field);
  for (uint32_t i = 0; i < call.argCount; ++i) {
    cells[-2 - static_cast<int32_t>(i)] = argument(call.args[i]);
  }
  auto n = static_cast<int32_t>(call.argCount + 1);
  for (int32_t i = 0; i <= n; ++i) AddRef(cells[-i]);
  if (!attempt(cells, n)) {
    for (int32_t i = 0; i <= n; ++i) Release(cells[-i]);
    return false;
  }
  for (int32_t i = 1; i <= n; ++i) Release(cells[-i]);
  TValue answer;
  if (call.answer == TForwardCall::kNativeAnswer) {
    answer = cells[0];
  } else {
    answer = call.answer == TForwardCall::kArgument ? argument(call.answerArg) : *receiver;
    AddRef(answer);
    Release(cells[0]);
  }
  Release(*receiver);
  for (uint32_t i = 1; i <= count; ++i) Release(receiver[-static_cast<int32_t>(i)]);
  *receiver = answer;
  return true;
}

inline TFrameRecord* FrameOf(TValue* fp) {
  return reinterpret_cast<TFrameRecord*>(fp + 1);
}

// The caller's block is noted for the return when the callee runs another
// block; a call within the block notes nothing, and its return finds the
// return address in the block it leaves.
inline void NoteCallerBlock(TProcess* p, const TCodeBlock* callee) {
  if (callee != p->block) p->callerBlocks.push_back(p->block);
}

// The return sequence (Op_Ret) on the pass's registers: the frame's cells
// (leftover operands, locals, arguments, the receiver) are released and the
// result moves into the receiver cell. With a caller, its frame, receiver and
// block are taken up again and the answer is true. The bottom frame's return
// leaves the process without a frame, its result cell set, and answers false
// (the caller halts the process).
[[gnu::always_inline]] inline bool ReturnFromFrame(TProcess* p, TValue*& sp, uint32_t*& pc,
                                                   TValue*& fp, TValue*& thisCell, intptr_t& delta,
                                                   uint32_t& limit) {
  TFrameRecord* record = FrameOf(fp);
  TValue v = *sp;
  for (TValue* c = sp + 1; c <= fp; ++c) Release(*c);
  TValue* receiver = CellAt(record->receiverCell);
  uint32_t count = record->argCount;
  Release(*receiver);
  for (uint32_t i = 1; i <= count; ++i) Release(receiver[-static_cast<int32_t>(i)]);
  *receiver = v;
  sp = receiver;
  pc = reinterpret_cast<uint32_t*>(record->returnPc);
  if (!record->callerFrame) {
    p->frame = nullptr;
    p->resultCell = receiver;
    return false;
  }
  auto* callerFrame = HeapPtr<TFrameRecord>(record->callerFrame);
  thisCell = CellAt(callerFrame->receiverCell);
  fp = reinterpret_cast<TValue*>(callerFrame) - 1;
  // A call within one block (recursion) noted no caller block: the caller
  // runs the same block, with the same delta.
  if (p->block && p->block->Holds(pc)) return true;
  p->frame = callerFrame;
  p->thisCell = thisCell;
  TCodeBlock* caller = nullptr;
  if (!p->callerBlocks.empty()) {
    caller = p->callerBlocks.back();
    p->callerBlocks.pop_back();
  }
  p->block = caller;
  if (caller && RunState().usePreparedCode && caller->Holds(pc)) {
    delta = caller->PreparedDelta();
    limit = kPreparedCount;
  } else {
    SelectFrameBlock(p, pc, delta, limit);
  }
  return true;
}

struct TPass {
  TProcess* p;
  TValue* sp;
  uint32_t* pc;
  TValue* fp;        // local 0 of the current frame
  TValue* thisCell;  // receiver of the current frame
  TValue* stackBase;
  intptr_t delta = 0;  // see SelectBlock
  uint32_t limit = kOpcodeCount;

  void UseBlock(TCodeBlock* block) { SelectBlock(p, block, pc, delta, limit); }
  void UseFrameBlock() { SelectFrameBlock(p, pc, delta, limit); }

  void Sync() {
    p->sp = sp;
    p->pc = pc;
    if (p->frame) {
      p->frame = FrameOf(fp);
      p->thisCell = thisCell;
    }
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
    m->code->Prepared();  // the call sequence's fast path runs prepared blocks only
    NoteCallerBlock(p, m->code.get());
    UseBlock(m->code.get());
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
      std::string text = CatalogueText("Method") + name + CatalogueText(" is not defined.") +
                         MethodNameHint(cls, name);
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
      Report(CatalogueText("Variable") + SymbolName(symbol) + CatalogueText(" is not defined.") +
             FieldNameHint(o->Class(), SymbolName(symbol)));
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

// Operand fetches of the superinstructions: an integer from a local (L), an
// argument (A), an inline constant (K) or a field of the receiver (F); false
// when the operand holds no integer, and the superinstruction then runs its
// first instruction alone.
enum class TFetchKind { L, A, K, F };
// The variable an assignment superinstruction writes.
enum class TTarget { Local, Field };

constexpr uint32_t FetchWords(TFetchKind k) {
  return k == TFetchKind::F ? OpcodeWords(Op_PushThis_SMemberValPtr_Deref)
                            : OpcodeWords(Op_LocalValPtr_Deref);
}
static_assert(OpcodeWords(Op_LocalValPtr_Deref) == OpcodeWords(Op_ArgValPtr_Deref) &&
              OpcodeWords(Op_LocalValPtr_Deref) == OpcodeWords(Op_Push));

template <TFetchKind K>
inline bool FetchInt(const uint32_t* q, const TValue* fp, const TValue* thisCell, uint32_t& out) {
  if constexpr (K == TFetchKind::L) {
    const TValue& v = fp[-static_cast<int32_t>(q[1])];
    out = v.payload;
    return v.tag == tvInt;
  } else if constexpr (K == TFetchKind::A) {
    uint32_t i = q[1];
    if (i >= reinterpret_cast<const TFrameRecord*>(fp + 1)->argCount) return false;
    const TValue& v = thisCell[-1 - static_cast<int32_t>(i)];
    out = v.payload;
    return v.tag == tvInt;
  } else if constexpr (K == TFetchKind::K) {
    // The prepared form takes a constant operand only when it is an integer.
    out = q[2];
    return true;
  } else {
    if (thisCell->tag != tvObject) return false;
    const TValue& v = ObjectAtAddr(thisCell->payload)->Field(q[2]);
    out = v.payload;
    return v.tag == tvInt;
  }
}

inline uint32_t IntOp(TOpcode op, uint32_t a, uint32_t b) {
  return op == Op_Add ? a + b : op == Op_Sub ? a - b : a * b;
}

inline bool IntCompare(TOpcode op, uint32_t a, uint32_t b) {
  int32_t x = static_cast<int32_t>(a), y = static_cast<int32_t>(b);
  switch (op) {
    case Op_GT:
      return x > y;
    case Op_GTE:
      return x >= y;
    case Op_LT:
      return x < y;
    case Op_LTE:
      return x <= y;
    case Op_EQ:
      return x == y;
    default:
      return x != y;
  }
}

// The pass loop: threaded dispatch on the prepared form of the block (or on
// the block itself), with sp, pc, the frame pointer, the receiver cell and the
// step count in locals (registers). The cold paths — calls, returns, natives,
// allocations, reports — go through the TPass helpers, with the state saved
// into the process before and loaded back after (SAVE / LOAD).
//
// Every dispatch takes one step. A superinstruction standing for n
// instructions takes n - 1 more, and only when the pass has them left; it
// also checks its operands, and otherwise jumps to the handler of its first
// instruction, so that a pass ends after exactly as many instructions as the
// one-by-one loop executes.
void ExecutePass(TProcess* p) {
  TPass x{p,
          p->sp,
          const_cast<uint32_t*>(p->pc),
          p->frame ? p->FramePointer() : nullptr,
          p->thisCell,
          p->StackBase()};
  x.UseFrameBlock();
  TValue* sp = x.sp;
  uint32_t* pc = x.pc;
  TValue* fp = x.fp;
  TValue* thisCell = x.thisCell;
  TValue* const stackBase = x.stackBase;
  int32_t steps = p->stepsLeft;
  intptr_t delta = x.delta;
  uint32_t limit = x.limit;
  // The setting stays as it is for the whole pass.
  const bool usePrepared = RunState().usePreparedCode;

  static constexpr const void* kLabels[kPreparedCount] = {
#define LUMOV_OPCODE(name, words, need, delta, flow, listing, ...) &&op_##name,
#include "runtime/vm/opcodes.def"
#undef LUMOV_OPCODE
#define LUMOV_COMPARE_JUMP(X, Y, CMP) &&cj_##X##_##Y##_##CMP,
#define LUMOV_ARITH(X, Y, OP) &&ar_##X##_##Y##_##OP,
#define LUMOV_ARITH_WITH(Y, OP) &&aw_##Y##_##OP,
#define LUMOV_COMPARE_JUMP_TOP(CMP) &&ct_##CMP,
#define LUMOV_FIXED(Name, count) &&fx_##Name,
#define LUMOV_ASSIGN_ARITH(T, X, Y, OP) &&as_##T##_##X##_##Y##_##OP,
#define LUMOV_STEP_TEST(Y, CMP) &&st_##Y##_##CMP,
#define LUMOV_THIS_ARITH(X, Y, OP) &&ta_##X##_##Y##_##OP,
#include "runtime/vm/superinstructions.def"
      &&op_invalid,
  };

#define SAVE()             \
  do {                     \
    x.sp = sp;             \
    x.pc = pc;             \
    x.fp = fp;             \
    x.thisCell = thisCell; \
    x.delta = delta;       \
    x.limit = limit;       \
    p->stepsLeft = steps;  \
    x.Sync();              \
  } while (0)
#define LOAD()             \
  do {                     \
    sp = x.sp;             \
    pc = x.pc;             \
    fp = x.fp;             \
    thisCell = x.thisCell; \
    delta = x.delta;       \
    limit = x.limit;       \
    steps = p->stepsLeft;  \
  } while (0)
#define PUSH(v)                              \
  do {                                       \
    if (sp - 1 < stackBase) StackOverflow(); \
    *--sp = (v);                             \
  } while (0)
#define NEXT()                                                                                  \
  do {                                                                                          \
    if (steps < 1) goto passEnd;                                                                \
    --steps;                                                                                    \
    uint32_t word = *reinterpret_cast<const uint32_t*>(reinterpret_cast<intptr_t>(pc) + delta); \
    goto* kLabels[word < limit ? word : uint32_t{kPreparedInvalid}];                            \
  } while (0)
// A superinstruction's way back to single steps: the handler of the opcode
// word at pc (the step for it is already taken).
#define SINGLE() goto* kLabels[*pc]
#define ADVANCE(op) pc += OpcodeWords(op)
// The frame of a script method call on the locals: the record below the
// arguments, the locals set to null, the new frame current.
#define PUSH_SCRIPT_FRAME()                                      \
  do {                                                           \
    *record_ = TFrameRecord{m_->Handle(),                        \
                            count_,                              \
                            reinterpret_cast<uint64_t>(next_),   \
                            HeapAddrOf(receiver_),               \
                            HeapAddrOf(caller_),                 \
                            p->pointClass,                       \
                            p->pointOffset};                     \
    fp = reinterpret_cast<TValue*>(record_) - 1;                 \
    for (TValue* c_ = fp; c_ >= newSp_; --c_) *c_ = NullValue(); \
    thisCell = receiver_;                                        \
    sp = newSp_;                                                 \
    pc = code_->Code();                                          \
  } while (0)
// The call sequence of a script method with a code block, on the locals;
// anything unusual (no code, no room) goes through TPass::EnterCall, which
// raises the error. A call into the block that runs now (recursion) keeps
// the block, its prepared form and the caller-block notes as they are.
#define ENTER_SCRIPT_METHOD(fn, argCount, next)                                                  \
  do {                                                                                           \
    auto* m_ = static_cast<TNormalFunction*>(fn);                                                \
    TCodeBlock* code_ = m_->code.get();                                                          \
    uint32_t count_ = (argCount);                                                                \
    uint32_t* next_ = (next);                                                                    \
    TValue* receiver_ = sp + count_;                                                             \
    auto* record_ = reinterpret_cast<TFrameRecord*>(sp) - 1;                                     \
    TValue* newSp_ = reinterpret_cast<TValue*>(record_) - m_->locals.size();                     \
    TFrameRecord* caller_ = FrameOf(fp);                                                         \
    bool room_ =                                                                                 \
        reinterpret_cast<uint8_t*>(newSp_) - reinterpret_cast<uint8_t*>(stackBase) >= 100;       \
    if (code_ && code_ == p->block && caller_ && room_) {                                        \
      PUSH_SCRIPT_FRAME();                                                                       \
      break;                                                                                     \
    }                                                                                            \
    if (!code_ || !code_->Ready() || !caller_ || !room_) {                                       \
      SAVE();                                                                                    \
      x.EnterCall(m_, count_, next_);                                                            \
      LOAD();                                                                                    \
      break;                                                                                     \
    }                                                                                            \
    if (code_->ReadyShape() == TCodeShape::kForwardArgs && steps >= code_->forward.steps &&      \
        receiver_->tag == tvObject && ForwardWithoutFrame(*code_, receiver_, count_, newSp_)) {  \
      steps -= code_->forward.steps;                                                             \
      sp = receiver_;                                                                            \
      pc = next_;                                                                                \
      break;                                                                                     \
    }                                                                                            \
    if (code_->ReadyShape() == TCodeShape::kForward && steps >= 3) {                             \
      if (TNativeFunction* leaf_ = ForwardedLeafNative(*code_)) {                                \
        /* PushThis; NativeCall 0; Ret without the frame: the receiver's copy */                 \
        /* goes where PushThis puts it, the answer into the receiver cell. */                    \
        steps -= 3;                                                                              \
        TValue* copy_ = newSp_ - 1;                                                              \
        *copy_ = *receiver_;                                                                     \
        AddRef(*copy_);                                                                          \
        leaf_->routine(copy_, 0, 0);                                                             \
        TValue answer_ = *copy_;                                                                 \
        Release(*receiver_);                                                                     \
        for (uint32_t i_ = 1; i_ <= count_; ++i_) Release(receiver_[-static_cast<int32_t>(i_)]); \
        *receiver_ = answer_;                                                                    \
        sp = receiver_;                                                                          \
        pc = next_;                                                                              \
        break;                                                                                   \
      }                                                                                          \
    }                                                                                            \
    PUSH_SCRIPT_FRAME();                                                                         \
    NoteCallerBlock(p, code_);                                                                   \
    p->block = code_;                                                                            \
    if (usePrepared) {                                                                           \
      delta = code_->ReadyDelta();                                                               \
      limit = kPreparedCount;                                                                    \
    } else {                                                                                     \
      delta = 0;                                                                                 \
      limit = kOpcodeCount;                                                                      \
    }                                                                                            \
  } while (0)

  try {
    NEXT();

  op_Pop : {
    TValue v = *sp++;
    Release(v);
    ADVANCE(Op_Pop);
    NEXT();
  }
  op_Push:
    PUSH(InlineValue(pc + 1));
    ADVANCE(Op_Push);
    NEXT();
  op_PushString : {
    uint32_t length = pc[1];
    const char* text = reinterpret_cast<const char*>(pc + 2);
    int32_t allowance = RunState().debuggerAllowance;
    SAVE();
    TfObject* s = NewString(std::string_view(text, strnlen(text, length)));
    RunState().debuggerAllowance = allowance;
    PUSH((TValue{tvObject, {0, 0, 0}, s->Handle()}));
    AddRef(*sp);
    pc += OpcodeWords(Op_PushString) + length / 4;
    NEXT();
  }
  op_PushThis:
    PUSH(*thisCell);
    AddRef(*sp);
    ADVANCE(Op_PushThis);
    NEXT();
  op_SMemberValPtr : {
    TValue old = *sp;
    if (TfObject* o = ObjectOf(old)) {
      *sp = RefValue(&o->Field(pc[1]));
      Release(old);
    } else {
      *sp = RefValue(x.ScratchRef(ErrorValue(0)));
    }
    ADVANCE(Op_SMemberValPtr);
    NEXT();
  }
  op_DMemberValPtr:
  op_DMemberValPtr_Deref : {
    bool deref = *pc == Op_DMemberValPtr_Deref;
    TValue old = *sp;
    TValue* field = nullptr;
    if (old.tag == tvObject) {
      TfObject* o = ObjectAtAddr(old.payload);
      TScriptClass* cls = ClassById(o->classId);
      int32_t index = cls ? cls->LookupField(static_cast<int32_t>(pc[1]), pc[2]) : -1;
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
    pc += deref ? OpcodeWords(Op_DMemberValPtr_Deref) : OpcodeWords(Op_DMemberValPtr);
    NEXT();
  }
  op_LocalValPtr:
    PUSH(RefValue(fp - pc[1]));
    ADVANCE(Op_LocalValPtr);
    NEXT();
  op_ArgValPtr : {
    uint32_t i = pc[1];
    TValue* cell = i < FrameOf(fp)->argCount ? thisCell - 1 - i : x.ScratchRef(NullValue());
    PUSH(RefValue(cell));
    ADVANCE(Op_ArgValPtr);
    NEXT();
  }
  op_PushThis_SMemberValPtr : {
    TValue* field = thisCell->tag == tvObject ? &ObjectAtAddr(thisCell->payload)->Field(pc[2])
                                              : x.ScratchRef(ErrorValue(0));
    PUSH(RefValue(field));
    ADVANCE(Op_PushThis_SMemberValPtr);
    NEXT();
  }
  op_PushThis_SMemberValPtr_Deref : {
    TValue v =
        thisCell->tag == tvObject ? ObjectAtAddr(thisCell->payload)->Field(pc[2]) : ErrorValue(0);
    PUSH(v);
    AddRef(*sp);
    ADVANCE(Op_PushThis_SMemberValPtr_Deref);
    NEXT();
  }
  op_LocalValPtr_Deref:
    PUSH(fp[-static_cast<int32_t>(pc[1])]);
    AddRef(*sp);
    ADVANCE(Op_LocalValPtr_Deref);
    NEXT();
  op_ArgValPtr_Deref : {
    uint32_t i = pc[1];
    PUSH(i < FrameOf(fp)->argCount ? thisCell[-1 - static_cast<int32_t>(i)] : NullValue());
    AddRef(*sp);
    ADVANCE(Op_ArgValPtr_Deref);
    NEXT();
  }
  op_Push_Deref:
    PUSH(*RefTarget(InlineValue(pc + 1)));
    AddRef(*sp);
    ADVANCE(Op_Push_Deref);
    NEXT();
  op_DCall : {
    uint32_t count = pc[1];
    // A warm cache: the receiver's class has a script method in the slot the
    // cache word names.
    if (sp[count].tag == tvObject) {
      TScriptClass* cls = ClassById(ObjectAtAddr(sp[count].payload)->classId);
      TFunction* f = cls ? cls->MethodAt(pc[3]) : nullptr;
      if (f && f->NameSymbol() == static_cast<int32_t>(pc[2]) && !f->IsNative()) {
        ENTER_SCRIPT_METHOD(f, count, pc + OpcodeWords(Op_DCall));
        NEXT();
      }
    }
    SAVE();
    TFunction* f = x.FindCallee(count, static_cast<int32_t>(pc[2]), pc[3]);
    if (!x.Invoke(f, count, pc + OpcodeWords(Op_DCall))) return;
    LOAD();
    NEXT();
  }
  op_SCall : {
    uint32_t count = pc[1];
    TValue& receiver = sp[count];
    if (receiver.tag != tvObject) {
      RaiseRuntimeError(NotCallableText(receiver, std::to_string(pc[2])));
    }
    TScriptClass* cls = ClassById(ObjectAtAddr(receiver.payload)->classId);
    TFunction* f = cls ? cls->MethodAt(pc[2]) : nullptr;
    if (!f) RaiseListIndexError(pc[2]);
    if (!f->IsNative()) {
      ENTER_SCRIPT_METHOD(f, count, pc + OpcodeWords(Op_SCall));
      NEXT();
    }
    SAVE();
    if (!x.Invoke(f, count, pc + OpcodeWords(Op_SCall))) return;
    LOAD();
    NEXT();
  }
  op_SuperCall : {
    TFunction* f = FunctionFromHandle(pc[2]);
    if (!f) RaiseRuntimeError(CatalogueText("Invalid Instruction") + "16");
    SAVE();
    if (!x.Invoke(f, pc[1], pc + OpcodeWords(Op_SuperCall))) return;
    LOAD();
    NEXT();
  }
  op_NativeCall : {
    TFunction* f = FunctionFromHandle(pc[2]);
    if (!f || !f->IsNative()) RaiseRuntimeError(CatalogueText("Invalid Instruction") + "17");
    SAVE();
    if (!x.CallNative(f, pc[1], pc + OpcodeWords(Op_NativeCall))) return;
    LOAD();
    NEXT();
  }
  op_Constructor : {
    uint32_t count = pc[1];
    TScriptClass* cls = ClassById(pc[2]);
    if (!cls) RaiseRuntimeError(CatalogueText("Invalid Instruction") + "18");
    int32_t allowance = RunState().debuggerAllowance;
    SAVE();
    TfObject* o = NewInstance(cls);
    RunState().debuggerAllowance = allowance;
    SetObject(sp[count], o);
    if (TFunction* ctor = cls->Constructor()) {
      if (!x.Invoke(ctor, count, pc + OpcodeWords(Op_Constructor))) return;
      LOAD();
    } else {
      // No constructor in the whole chain: the new object is the value.
      TValue* r = sp + count;
      for (uint32_t i = 1; i <= count; ++i) Release(r[-static_cast<int32_t>(i)]);
      sp = r;
      ADVANCE(Op_Constructor);
    }
    NEXT();
  }
  op_Add:
  op_Sub:
  op_Mul:
  op_Div:
  op_Mod : {
    TValue& l = sp[1];
    TValue& r = sp[0];
    if (l.tag == tvInt && r.tag == tvInt && *pc <= Op_Mul) {
      l = IntValue(static_cast<int32_t>(IntOp(static_cast<TOpcode>(*pc), l.payload, r.payload)));
    } else {
      SAVE();
      if (*pc != Op_Add || !AppendToSoleString(l, r)) {
        ApplyArithmetic(static_cast<TOpcode>(*pc), l, r);
      }
    }
    ++sp;
    ADVANCE(Op_Add);
    NEXT();
  }
  op_GT:
  op_GTE:
  op_LT:
  op_LTE:
  op_EQ:
  op_NEQ:
    x.sp = sp;
    x.Compare(static_cast<TOpcode>(*pc));
    sp = x.sp;
    ADVANCE(Op_GT);
    NEXT();
  op_And:
  op_Or:
    ADVANCE(Op_And);
    NEXT();
  op_Is : {
    TValue old = *sp;
    TfObject* o = ObjectOf(old);
    TScriptClass* cls = ClassById(pc[1]);
    bool is = o && cls && o->Class()->InheritsFrom(cls);
    *sp = IntValue(is ? 1 : 0);
    Release(old);
    ADVANCE(Op_Is);
    NEXT();
  }
  op_Not : {
    TValue old = *sp;
    *sp = IntValue(IsTrue(old) ? 0 : 1);
    Release(old);
    ADVANCE(Op_Not);
    NEXT();
  }
  op_Neg : {
    TValue& v = *sp;
    if (v.tag == tvInt) {
      v = IntValue(static_cast<int32_t>(0u - v.payload));
    } else if (v.tag == tvFloat) {
      v = FloatValue(-v.AsFloat());
    }
    ADVANCE(Op_Neg);
    NEXT();
  }
  op_Subst : {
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
    ADVANCE(Op_Subst);
    NEXT();
  }
  op_AddSubst:
  op_SubSubst : {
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
    ADVANCE(Op_AddSubst);
    NEXT();
  }
  op_Deref:
    if (sp->tag == tvRef) {
      *sp = *RefTarget(*sp);
      AddRef(*sp);
    }
    ADVANCE(Op_Deref);
    NEXT();
  op_Jump:
    pc = const_cast<uint32_t*>(JumpBy(pc));
    NEXT();
  op_JumpZero : {
    TValue v = *sp++;
    bool truth = IsTrue(v);
    Release(v);
    pc = truth ? pc + OpcodeWords(Op_JumpZero) : const_cast<uint32_t*>(JumpBy(pc));
    NEXT();
  }
  op_Jump_And:
  op_Jump_Or : {
    bool truth = IsTrue(*sp);
    if (truth == (*pc == Op_Jump_Or)) {
      pc = const_cast<uint32_t*>(JumpBy(pc));
    } else {
      TValue v = *sp++;
      Release(v);
      ADVANCE(Op_Jump_And);
    }
    NEXT();
  }
  op_Ret:
    if (!ReturnFromFrame(p, sp, pc, fp, thisCell, delta, limit)) {
      SAVE();
      Halt(p);
      return;
    }
    NEXT();
  op_InitForIn : {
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
    ADVANCE(Op_InitForIn);
    NEXT();
  }
  op_DoForIn : {
    int32_t i = ValueToInt(sp[0]);
    TList* list = ListOf(sp[1]);
    if (!list || i < 0 || static_cast<uint32_t>(i) >= list->Count()) {
      pc = const_cast<uint32_t*>(JumpBy(pc));
      NEXT();
    }
    TValue& var = sp[3];
    TValue* target = var.tag == tvRef ? RefTarget(var) : x.ScratchRef(NullValue());
    AssignValue(*target, &list->AtUnchecked(static_cast<uint32_t>(i)));
    sp[0] = IntValue(i + 1);
    ADVANCE(Op_DoForIn);
    NEXT();
  }
  op_ClearForIn : {
    TValue third = sp[2], fourth = sp[3];
    sp += 4;
    Release(third);
    Release(fourth);
    ADVANCE(Op_ClearForIn);
    NEXT();
  }
  op_Point:
    p->pointClass = pc[1];
    p->pointOffset = pc[2];
    p->pointSpare = pc[3];
    ADVANCE(Op_Point);
    NEXT();
  op_Halt:
    SAVE();
    Halt(p);
    LOAD();
    NEXT();
  op_invalid:
    RaiseRuntimeError(CatalogueText("Invalid Instruction") +
                      std::to_string(static_cast<int8_t>(*pc & 0xFF)));

    // Superinstructions (prepared_code.h).
#define LUMOV_COMPARE_JUMP(X, Y, CMP)                                                       \
  cj_##X##_##Y##_##CMP : {                                                                  \
    uint32_t a, b;                                                                          \
    if (steps < 3 || sp - 2 < stackBase || !FetchInt<TFetchKind::X>(pc, fp, thisCell, a) || \
        !FetchInt<TFetchKind::Y>(pc + FetchWords(TFetchKind::X), fp, thisCell, b)) {        \
      SINGLE();                                                                             \
    }                                                                                       \
    steps -= 3;                                                                             \
    uint32_t* jump = pc + FetchWords(TFetchKind::X) + FetchWords(TFetchKind::Y) + 1;        \
    pc = IntCompare(Op_##CMP, a, b) ? jump + OpcodeWords(Op_JumpZero)                       \
                                    : const_cast<uint32_t*>(JumpBy(jump));                  \
    NEXT();                                                                                 \
  }
#define LUMOV_ARITH(X, Y, OP)                                                               \
  ar_##X##_##Y##_##OP : {                                                                   \
    uint32_t a, b;                                                                          \
    if (steps < 2 || sp - 2 < stackBase || !FetchInt<TFetchKind::X>(pc, fp, thisCell, a) || \
        !FetchInt<TFetchKind::Y>(pc + FetchWords(TFetchKind::X), fp, thisCell, b)) {        \
      SINGLE();                                                                             \
    }                                                                                       \
    steps -= 2;                                                                             \
    *--sp = TValue{tvInt, {0, 0, 0}, IntOp(Op_##OP, a, b)};                                 \
    pc += FetchWords(TFetchKind::X) + FetchWords(TFetchKind::Y) + 1;                        \
    NEXT();                                                                                 \
  }
#define LUMOV_ARITH_WITH(Y, OP)                                           \
  aw_##Y##_##OP : {                                                       \
    uint32_t b;                                                           \
    if (steps < 1 || sp - 1 < stackBase || sp->tag != tvInt ||            \
        !FetchInt<TFetchKind::Y>(pc, fp, thisCell, b)) {                  \
      SINGLE();                                                           \
    }                                                                     \
    steps -= 1;                                                           \
    *sp = IntValue(static_cast<int32_t>(IntOp(Op_##OP, sp->payload, b))); \
    pc += FetchWords(TFetchKind::Y) + 1;                                  \
    NEXT();                                                               \
  }
#define LUMOV_COMPARE_JUMP_TOP(CMP)                                                     \
  ct_##CMP : {                                                                          \
    if (steps < 1 || sp[0].tag != tvInt || sp[1].tag != tvInt) SINGLE();                \
    steps -= 1;                                                                         \
    bool taken = IntCompare(Op_##CMP, sp[1].payload, sp[0].payload);                    \
    sp += 2;                                                                            \
    uint32_t* jump = pc + 1;                                                            \
    pc = taken ? jump + OpcodeWords(Op_JumpZero) : const_cast<uint32_t*>(JumpBy(jump)); \
    NEXT();                                                                             \
  }
#define LUMOV_FIXED(Name, count)
#define LUMOV_ASSIGN_ARITH(T, X, Y, OP)                                                            \
  as_##T##_##X##_##Y##_##OP : {                                                                    \
    constexpr bool kLocal = TTarget::T == TTarget::Local;                                          \
    constexpr uint32_t kX =                                                                        \
        kLocal ? OpcodeWords(Op_LocalValPtr) : OpcodeWords(Op_PushThis_SMemberValPtr);             \
    constexpr uint32_t kY = kX + FetchWords(TFetchKind::X);                                        \
    constexpr uint32_t kEnd = kY + FetchWords(TFetchKind::Y) + OpcodeWords(Op_##OP) +              \
                              OpcodeWords(Op_Subst) + OpcodeWords(Op_Pop);                         \
    uint32_t a, b;                                                                                 \
    if (steps < 5 || sp - 3 < stackBase || (!kLocal && thisCell->tag != tvObject) ||               \
        !FetchInt<TFetchKind::X>(pc + kX, fp, thisCell, a) ||                                      \
        !FetchInt<TFetchKind::Y>(pc + kY, fp, thisCell, b)) {                                      \
      SINGLE();                                                                                    \
    }                                                                                              \
    steps -= 5;                                                                                    \
    TValue& t =                                                                                    \
        kLocal ? fp[-static_cast<int32_t>(pc[1])] : ObjectAtAddr(thisCell->payload)->Field(pc[2]); \
    TValue old = t;                                                                                \
    t = TValue{tvInt, {0, 0, 0}, IntOp(Op_##OP, a, b)};                                            \
    Release(old);                                                                                  \
    pc += kEnd;                                                                                    \
    NEXT();                                                                                        \
  }
// The loop step, its jump back and the loop test at the target in one: with
// fewer than all nine steps left, or operands that are no integers, the parts
// run on their own.
#define LUMOV_STEP_TEST(Y, CMP)                                                             \
  st_##Y##_##CMP : {                                                                        \
    constexpr uint32_t kPush = OpcodeWords(Op_LocalValPtr);                                 \
    constexpr uint32_t kStep = kPush + OpcodeWords(Op_Push);                                \
    constexpr uint32_t kEnd = kStep + OpcodeWords(Op_AddSubst) + OpcodeWords(Op_Pop);       \
    constexpr uint32_t kY = FetchWords(TFetchKind::L);                                      \
    constexpr uint32_t kJump = kY + FetchWords(TFetchKind::Y) + OpcodeWords(Op_##CMP);      \
    TValue& t = fp[-static_cast<int32_t>(pc[1])];                                           \
    /* The prepared form takes a step only by an integer constant. */                       \
    if (steps < 4 || sp - 2 < stackBase || t.tag != tvInt) SINGLE();                        \
    uint32_t stepped = pc[1];                                                               \
    uint32_t k = pc[kPush + 2];                                                             \
    t.payload = pc[kStep] == Op_AddSubst ? t.payload + k : t.payload - k;                   \
    pc = const_cast<uint32_t*>(JumpBy(pc + kEnd));                                          \
    /* The test mostly reads the local just stepped: its value is at hand. */               \
    uint32_t a = t.payload, b;                                                              \
    if (steps < 8 || (pc[1] != stepped && !FetchInt<TFetchKind::L>(pc, fp, thisCell, a)) || \
        !FetchInt<TFetchKind::Y>(pc + kY, fp, thisCell, b)) {                               \
      steps -= 4;                                                                           \
      NEXT();                                                                               \
    }                                                                                       \
    steps -= 8;                                                                             \
    pc = IntCompare(Op_##CMP, a, b) ? pc + kJump + OpcodeWords(Op_JumpZero)                 \
                                    : const_cast<uint32_t*>(JumpBy(pc + kJump));            \
    NEXT();                                                                                 \
  }
#define LUMOV_THIS_ARITH(X, Y, OP)                                                               \
  ta_##X##_##Y##_##OP : {                                                                        \
    constexpr uint32_t kX = OpcodeWords(Op_PushThis);                                            \
    constexpr uint32_t kY = kX + FetchWords(TFetchKind::X);                                      \
    uint32_t a, b;                                                                               \
    if (steps < 3 || sp - 3 < stackBase || !FetchInt<TFetchKind::X>(pc + kX, fp, thisCell, a) || \
        !FetchInt<TFetchKind::Y>(pc + kY, fp, thisCell, b)) {                                    \
      SINGLE();                                                                                  \
    }                                                                                            \
    steps -= 3;                                                                                  \
    sp -= 2;                                                                                     \
    sp[1] = *thisCell;                                                                           \
    AddRef(sp[1]);                                                                               \
    sp[0] = TValue{tvInt, {0, 0, 0}, IntOp(Op_##OP, a, b)};                                      \
    pc += kY + FetchWords(TFetchKind::Y) + OpcodeWords(Op_##OP);                                 \
    /* A call by slot that takes the value goes on without a dispatch. */                        \
    if (*pc == Op_SCall && steps >= 1) {                                                         \
      --steps;                                                                                   \
      goto op_SCall;                                                                             \
    }                                                                                            \
    NEXT();                                                                                      \
  }
#include "runtime/vm/superinstructions.def"

  fx_SubstPop : {
    // Subst then Pop: the value moves into the variable; the copy the
    // assignment leaves on the stack and the pop that drops it cancel out.
    TValue& r = sp[1];
    if (steps < 1 || r.tag != tvRef) SINGLE();
    steps -= 1;
    TValue& t = *RefTarget(r);
    TValue old = t;
    t = sp[0];
    sp += 2;
    Release(old);
    pc += OpcodeWords(Op_Subst) + OpcodeWords(Op_Pop);
    NEXT();
  }
  fx_StepLocal:
  fx_StepLocalJump : {
    // local += constant (or -=) as a statement, maybe followed by the loop's
    // jump back.
    constexpr uint32_t kPush = OpcodeWords(Op_LocalValPtr);
    constexpr uint32_t kStep = kPush + OpcodeWords(Op_Push);
    constexpr uint32_t kEnd = kStep + OpcodeWords(Op_AddSubst) + OpcodeWords(Op_Pop);
    bool jumps = pc[kEnd] == Op_Jump;
    TValue& t = fp[-static_cast<int32_t>(pc[1])];
    if (steps < (jumps ? 4 : 3) || sp - 2 < stackBase || t.tag != tvInt) SINGLE();
    steps -= jumps ? 4 : 3;
    uint32_t k = pc[kPush + 2];
    t.payload = pc[kStep] == Op_AddSubst ? t.payload + k : t.payload - k;
    pc = jumps ? const_cast<uint32_t*>(JumpBy(pc + kEnd)) : pc + kEnd;
    NEXT();
  }
  // A value and Op_Ret: the first instruction as its own handler does it,
  // then the return without a dispatch between.
  fx_LocalRet:
    if (steps < 1) SINGLE();
    --steps;
    PUSH(fp[-static_cast<int32_t>(pc[1])]);
    AddRef(*sp);
    ADVANCE(Op_LocalValPtr_Deref);
    goto op_Ret;
  fx_ArgRet : {
    if (steps < 1) SINGLE();
    --steps;
    uint32_t i = pc[1];
    PUSH(i < FrameOf(fp)->argCount ? thisCell[-1 - static_cast<int32_t>(i)] : NullValue());
    AddRef(*sp);
    ADVANCE(Op_ArgValPtr_Deref);
    goto op_Ret;
  }
  fx_FieldRet : {
    if (steps < 1) SINGLE();
    --steps;
    TValue v =
        thisCell->tag == tvObject ? ObjectAtAddr(thisCell->payload)->Field(pc[2]) : ErrorValue(0);
    PUSH(v);
    AddRef(*sp);
    ADVANCE(Op_PushThis_SMemberValPtr_Deref);
    goto op_Ret;
  }
  fx_ThisRet:
    if (steps < 1) SINGLE();
    --steps;
    PUSH(*thisCell);
    AddRef(*sp);
    ADVANCE(Op_PushThis);
    goto op_Ret;
  fx_ArithRet : {
    // The operation on two integers, then the return without a dispatch
    // between; other operands take the operation's own handler.
    TValue& l = sp[1];
    TValue& r = sp[0];
    if (steps < 1 || l.tag != tvInt || r.tag != tvInt) SINGLE();
    --steps;
    // A whole-cell store: the return reads the whole cell at once.
    l = IntValue(static_cast<int32_t>(IntOp(static_cast<TOpcode>(*pc), l.payload, r.payload)));
    ++sp;
    ADVANCE(Op_Add);
    goto op_Ret;
  }
  fx_StepField:
  fx_StepFieldJump : {
    constexpr uint32_t kPush = OpcodeWords(Op_PushThis_SMemberValPtr);
    constexpr uint32_t kStep = kPush + OpcodeWords(Op_Push);
    constexpr uint32_t kEnd = kStep + OpcodeWords(Op_AddSubst) + OpcodeWords(Op_Pop);
    bool jumps = pc[kEnd] == Op_Jump;
    if (steps < (jumps ? 4 : 3) || sp - 2 < stackBase || thisCell->tag != tvObject) SINGLE();
    TValue& t = ObjectAtAddr(thisCell->payload)->Field(pc[2]);
    if (t.tag != tvInt) SINGLE();
    steps -= jumps ? 4 : 3;
    uint32_t k = pc[kPush + 2];
    t.payload = pc[kStep] == Op_AddSubst ? t.payload + k : t.payload - k;
    pc = jumps ? const_cast<uint32_t*>(JumpBy(pc + kEnd)) : pc + kEnd;
    NEXT();
  }

  passEnd:;
  } catch (...) {
    // The pass's registers go back to the process before the error travels
    // on. A catch rather than a guard: a guard would take the addresses of sp
    // and pc and keep them out of registers on the hot path.
    x.sp = sp;
    x.pc = pc;
    x.fp = fp;
    x.thisCell = thisCell;
    p->stepsLeft = steps;
    x.Sync();
    throw;
  }
  SAVE();
#undef SAVE
#undef LOAD
#undef PUSH
#undef NEXT
#undef SINGLE
#undef PUSH_SCRIPT_FRAME
#undef ENTER_SCRIPT_METHOD
#undef ADVANCE
}

void EndWithError(TProcess* p, const std::string& message) {
  TRunState& run = RunState();
  bool justReported =
      message == run.lastReported && run.lastReportedProcess == p && run.lastReportedPc == p->pc;
  TTraceList trace = StackTrace(p);
  // Noted before the report is shown, so that whoever shows it can say
  // which process the error ended.
  auto frame = std::find_if(trace.begin(), trace.end(),
                            [](const TTracePoint& t) { return !t.className.empty(); });
  std::string className = frame == trace.end() ? std::string() : frame->className;
  className = className.substr(className.rfind('.') + 1);
  run.lastEnded = {message, className, frame == trace.end() ? std::string() : frame->methodName,
                   run.lastEnded.count + 1};
  if (!justReported) ConsoleError(message, &trace, true);
  p->status = 2;
  Kill(p);
}

// Room for the report of a failed allocation (StackTrace, the source line,
// the console's lines); none when even that cannot be had.
void TakeReportReserve() {
  constexpr size_t kReserve = 4 << 20;
  RunState().reportReserve.reset(new (std::nothrow) char[kReserve]);
}

// Runs nest (natives run processes, destructors and snippets run in their
// own); a bound keeps a script that nests without end from exhausting the
// host's stack.
constexpr int kMaxNestedRuns = 200;

}  // namespace

bool NestedRunAllowed() {
  return RunState().nestedRuns < kMaxNestedRuns;
}

void Run(TProcess* p, int32_t budget) {
  if (!p->frame || p->halted) return;
  if (!RunState().reportReserve) TakeReportReserve();
  if (p->running) RaiseRuntimeError(CatalogueText("The process is already running."));
  if (RunState().nestedRuns >= kMaxNestedRuns)
    RaiseRuntimeError(CatalogueText("Too many nested runs."));
  ++RunState().nestedRuns;
  TProcess* saved = RunState().current;
  RunState().current = p;
  p->running = true;
  p->yieldRequested = false;
  int32_t d = budget <= 0 ? kUnlimitedSteps : budget;
  try {
    while (d > 0) {
      if (p->yieldRequested || p->halted) break;
      p->stepsLeft = std::min(d, RunState().debuggerAllowance);
      if (RunState().statementWatch) {
        RunState().statementWatch(p);
        if (p->yieldRequested || p->halted || !p->frame) break;
        p->stepsLeft = 1;
      }
      p->stepsOfPass = p->stepsLeft;
      ExecutePass(p);
      if (RunState().debuggerAllowance < kUnlimitedSteps)
        RunState().debuggerAllowance -= p->stepsOfPass;
      d -= p->stepsOfPass;
      if (RunState().debuggerAllowance <= 0) {
        if (RunState().stopInDebugger) {
          RunState().stopInDebugger();
        } else {
          RunState().debuggerAllowance = kUnlimitedSteps;  // no debugger: go on
        }
        if (RunState().debuggerAllowance < kUnlimitedSteps) d = RunState().debuggerAllowance;
      }
    }
    if (d < 1 && !p->halted && !p->yieldRequested && RunState().reportPreemption) {
      RunState().preempted = true;
      TfObject* o = p->thisCell ? ObjectOf(*p->thisCell) : nullptr;
      if (o && o->Class()) RunState().preemptedClassName = o->Class()->ClassName();
    }
  } catch (const ERuntimeError& e) {
    EndWithError(p, e.Message());
  } catch (const std::bad_alloc&) {
    RunState().reportReserve.reset();
    EndWithError(p, "Out of memory");
    TakeReportReserve();
  } catch (const std::exception& e) {
    EndWithError(p, e.what());
  }
  p->running = false;
  RunState().current = saved;
  --RunState().nestedRuns;
}

void RunToEnd(TProcess* p, int32_t slice) {
  TScopedValue keepPreempted(RunState().preempted, RunState().preempted);
  const int32_t limit = RunState().runToEndSliceLimit;
  for (int32_t slices = 0; p->frame && !p->halted; ++slices) {
    if (limit > 0 && slices >= limit) {
      EndWithError(p, GenerationCutText(static_cast<int64_t>(limit) * slice));
      return;
    }
    Run(p, slice);
  }
}

}  // namespace lumov
