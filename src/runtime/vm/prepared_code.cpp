// Builds the prepared form: a forward walk over the instructions, trying at
// every instruction start the sequences the superinstructions stand for. A
// sequence is matched on opcodes only; the interpreter checks the operand
// types when it runs and otherwise executes the first instruction alone, so a
// superinstruction never changes what the code does. Sequences may overlap:
// the start of every instruction keeps its own entry, which is what a jump to
// it or a fall-back to single steps dispatches on.
#include "runtime/vm/prepared_code.h"

#include <initializer_list>
#include <utility>

#include "runtime/vm/code_block.h"
#include "runtime/vm/value.h"

namespace lumov {
namespace {

enum class TFetch { None, L, A, K, F };

struct TWalker {
  const uint32_t* code;
  size_t count;

  // Length in words of the instruction at i; 0 when it is none or does not
  // fit in the block.
  size_t Words(size_t i) const {
    if (i >= count || code[i] >= kOpcodeCount) return 0;
    size_t words = code[i] == Op_PushString
                       ? (i + 1 < count ? 2 + (size_t{code[i + 1]} + 3) / 4 : 0)
                       : OpcodeWords(code[i]);
    return i + words <= count ? words : 0;
  }
  // The opcode at i; Op_Halt (the one that stops) when no whole instruction
  // starts there.
  uint32_t Op(size_t i) const { return Words(i) ? code[i] : uint32_t{Op_Halt}; }
  size_t Next(size_t i) const { return Words(i) ? i + Words(i) : count; }
  TFetch Fetch(size_t i) const {
    switch (Op(i)) {
      case Op_LocalValPtr_Deref:
        return TFetch::L;
      case Op_ArgValPtr_Deref:
        return TFetch::A;
      case Op_Push:
        return (code[i + 1] & 0xFF) == tvInt ? TFetch::K : TFetch::None;
      case Op_PushThis_SMemberValPtr_Deref:
        return TFetch::F;
      default:
        return TFetch::None;
    }
  }
};

bool IsCompare(uint32_t op) {
  return op >= Op_GT && op <= Op_NEQ;
}
bool IsArith(uint32_t op) {
  return op == Op_Add || op == Op_Sub || op == Op_Mul;
}

constexpr uint32_t kFetchKinds = 4;
constexpr uint32_t kCompares = 6;
constexpr uint32_t kAriths = 3;

uint32_t CompareIndex(uint32_t op) {
  return op - Op_GT;
}
uint32_t ArithIndex(uint32_t op) {
  return op - Op_Add;
}
uint32_t FetchIndex(TFetch f) {
  return static_cast<uint32_t>(f) - 1;
}

// The superinstruction of a loop step whose jump lands on a test the back
// edge can run itself (a local compared with a local, an argument or a
// constant, then Op_JumpZero), or 0.
uint32_t LoopTest(const TWalker& w, size_t i) {
  size_t i1 = w.Next(i), i2 = w.Next(i1), i3 = w.Next(i2);
  TFetch y = w.Fetch(i1);
  if (w.Fetch(i) != TFetch::L || y == TFetch::None || y == TFetch::F || !IsCompare(w.Op(i2)) ||
      w.Op(i3) != Op_JumpZero) {
    return 0;
  }
  return kStepTest_L_GT + FetchIndex(y) * kCompares + CompareIndex(w.Op(i2));
}

// The superinstruction for the sequence at i, or 0 when none fits.
uint32_t Match(const TWalker& w, size_t i) {
  uint32_t op = w.Op(i);
  size_t i1 = w.Next(i), i2 = w.Next(i1), i3 = w.Next(i2), i4 = w.Next(i3);
  uint32_t op1 = w.Op(i1), op2 = w.Op(i2), op3 = w.Op(i3), op4 = w.Op(i4);
  bool stepping = w.Fetch(i1) == TFetch::K && (op2 == Op_AddSubst || op2 == Op_SubSubst) &&
                  op3 == Op_Pop && i4 < w.count;
  if (op == Op_LocalValPtr && stepping) {
    if (op4 != Op_Jump) return kStepLocal;
    int64_t target = static_cast<int64_t>(i4) + static_cast<int32_t>(w.code[i4 + 1]) / 4;
    uint32_t test = target >= 0 && target < static_cast<int64_t>(w.count)
                        ? LoopTest(w, static_cast<size_t>(target))
                        : 0;
    return test ? test : uint32_t{kStepLocalJump};
  }
  if (op == Op_PushThis_SMemberValPtr && stepping) {
    return op4 == Op_Jump ? kStepFieldJump : kStepField;
  }
  if (op == Op_LocalValPtr || op == Op_PushThis_SMemberValPtr) {
    TFetch ax = w.Fetch(i1), ay = w.Fetch(i2);
    size_t i5 = w.Next(i4);
    if (ax != TFetch::None && ay != TFetch::None && IsArith(op3) && op4 == Op_Subst &&
        w.Op(i5) == Op_Pop) {
      uint32_t base = op == Op_LocalValPtr ? kAssign_Local_L_L_Add : kAssign_Field_L_L_Add;
      return base + ArithIndex(op3) * kFetchKinds * kFetchKinds + FetchIndex(ax) * kFetchKinds +
             FetchIndex(ay);
    }
  }
  if (op == Op_PushThis && w.Fetch(i1) != TFetch::None && w.Fetch(i2) != TFetch::None &&
      IsArith(op3)) {
    return kThisArith_L_L_Add + ArithIndex(op3) * kFetchKinds * kFetchKinds +
           FetchIndex(w.Fetch(i1)) * kFetchKinds + FetchIndex(w.Fetch(i2));
  }
  TFetch x = w.Fetch(i), y = w.Fetch(i1);
  if (x != TFetch::None && y != TFetch::None) {
    uint32_t pair = FetchIndex(x) * kFetchKinds + FetchIndex(y);
    if (IsCompare(op2) && op3 == Op_JumpZero) {
      return kPreparedFirst + 1 + CompareIndex(op2) * kFetchKinds * kFetchKinds + pair;
    }
    if (IsArith(op2)) {
      return kCompareJump_L_L_GT + kCompares * kFetchKinds * kFetchKinds +
             ArithIndex(op2) * kFetchKinds * kFetchKinds + pair;
    }
  }
  if (x != TFetch::None && IsArith(op1)) {
    return kArithWith_L_Add + ArithIndex(op1) * kFetchKinds + FetchIndex(x);
  }
  if (IsCompare(op) && op1 == Op_JumpZero) return kCompareJumpTop_GT + CompareIndex(op);
  if (op == Op_Subst && op1 == Op_Pop) return kSubstPop;
  if (IsArith(op) && op1 == Op_Ret) return kArithRet;
  if (op1 == Op_Ret) {
    switch (op) {
      case Op_LocalValPtr_Deref:
        return kLocalRet;
      case Op_ArgValPtr_Deref:
        return kArgRet;
      case Op_PushThis_SMemberValPtr_Deref:
        return kFieldRet;
      case Op_PushThis:
        return kThisRet;
      default:
        break;
    }
  }
  return 0;
}

// The table order the arithmetic above relies on.
static_assert(kCompareJump_L_L_GT == kPreparedFirst + 1);
static_assert(kCompareJump_A_K_LT == kCompareJump_L_L_GT + 2 * 16 + 1 * 4 + 2);
static_assert(kArith_L_L_Add == kCompareJump_L_L_GT + kCompares * 16);
static_assert(kArith_F_K_Sub == kArith_L_L_Add + 1 * 16 + 3 * 4 + 2);
static_assert(kArithWith_L_Add == kArith_L_L_Add + kAriths * 16);
static_assert(kArithWith_K_Mul == kArithWith_L_Add + 2 * 4 + 2);
static_assert(kCompareJumpTop_GT == kArithWith_L_Add + kAriths * 4);
static_assert(kCompareJumpTop_NEQ == kCompareJumpTop_GT + 5);
static_assert(kStepTest_A_LT == kStepTest_L_GT + 1 * kCompares + 2);
static_assert(kStepTest_K_NEQ == kStepTest_L_GT + 2 * kCompares + 5);
static_assert(kThisArith_A_K_Sub == kThisArith_L_L_Add + 16 + 1 * 4 + 2);
static_assert(kAssign_Local_A_K_Sub == kAssign_Local_L_L_Add + 16 + 1 * 4 + 2);
static_assert(kAssign_Field_L_L_Add == kAssign_Local_L_L_Add + kAriths * 16);
static_assert(kAssign_Field_F_F_Mul == kAssign_Field_L_L_Add + 2 * 16 + 3 * 4 + 3);

}  // namespace

TCodeShape ShapeOfCode(const uint32_t* code, size_t count) {
  auto is = [&](std::initializer_list<std::pair<size_t, uint32_t>> words) {
    for (auto [i, word] : words) {
      if (i >= count || code[i] != word) return false;
    }
    return true;
  };
  if (is({{0, Op_PushThis}, {1, Op_NativeCall}, {2, 0}, {4, Op_Ret}})) return TCodeShape::kForward;
  if (is({{0, Op_PushThis},
          {1, Op_PushThis_SMemberValPtr_Deref},
          {5, Op_NativeCall},
          {6, 1},
          {8, Op_Pop},
          {9, Op_PushThis},
          {10, Op_Ret}})) {
    return TCodeShape::kForwardField;
  }
  return TCodeShape::kPlain;
}

bool ReadForwardCall(const uint32_t* code, size_t count, TForwardCall& call) {
  auto at = [&](size_t i) { return i < count ? code[i] : uint32_t{Op_Halt}; };
  if (at(0) != Op_PushThis || at(1) != Op_PushThis_SMemberValPtr_Deref) return false;
  TForwardCall c;
  c.field = at(3);
  size_t i = 5;
  while (at(i) == Op_ArgValPtr_Deref && c.argCount < 2) {
    c.args[c.argCount++] = at(i + 1);
    i += 3;
  }
  if (at(i) != Op_NativeCall || at(i + 1) != c.argCount + 1) return false;
  c.native = at(i + 2);
  i += 3;
  c.steps = static_cast<int32_t>(3 + c.argCount);
  if (at(i) == Op_Ret) {
    c.answer = TForwardCall::kNativeAnswer;
    c.steps += 1;
  } else if (at(i) == Op_Pop && at(i + 1) == Op_ArgValPtr_Deref && at(i + 4) == Op_Ret) {
    c.answer = TForwardCall::kArgument;
    c.answerArg = at(i + 2);
    c.steps += 3;
  } else if (at(i) == Op_Pop && at(i + 1) == Op_PushThis && at(i + 2) == Op_Ret) {
    c.answer = TForwardCall::kReceiver;
    c.steps += 3;
  } else {
    return false;
  }
  call = c;
  return true;
}

std::vector<uint32_t> PrepareCode(const uint32_t* code, size_t count) {
  std::vector<uint32_t> prepared(count);
  for (size_t i = 0; i < count; ++i) {
    prepared[i] = code[i] < kOpcodeCount ? code[i] : uint32_t{kPreparedInvalid};
  }
  TWalker w{code, count};
  for (size_t i = 0; OpcodeFlow(w.Op(i)) != TFlow::Stop; i = w.Next(i)) {
    if (uint32_t super = Match(w, i)) prepared[i] = super;
  }
  return prepared;
}

}  // namespace lumov
