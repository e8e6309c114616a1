// Method objects: script methods (with constructors and destructors as their
// kinds) carry a code block; native methods carry a host routine bound by name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/vm/code_block.h"
#include "runtime/vm/host_objects.h"
#include "runtime/vm/value.h"

namespace lumov {

class TScriptClass;

// The native calling convention: receiver cell (also the result cell),
// argument count, and a reserved word that is always 0. Argument i is the cell
// 8 * i bytes below the receiver (NativeArg).
using TNativeRoutine = void (*)(TValue* receiver, int32_t count, int32_t reserved);

enum class TFunctionKind : uint8_t { kNormal, kConstructor, kDestructor, kNative };

class TFunction : public THostObject {
 public:
  TFunction(TFunctionKind kind, TScriptClass* owner, int32_t nameSymbol);
  ~TFunction() override;

  TFunctionKind FunctionKind() const { return kind_; }
  bool IsNative() const { return kind_ == TFunctionKind::kNative; }
  TScriptClass* Owner() const { return owner_; }
  int32_t NameSymbol() const { return nameSymbol_; }
  virtual std::string GetName() const;

  // Number of method lists that hold this method.
  int32_t holders = 0;

 private:
  TFunctionKind kind_;
  TScriptClass* owner_;
  int32_t nameSymbol_;
};

class TNormalFunction : public TFunction {
 public:
  TNormalFunction(TScriptClass* owner, int32_t nameSymbol,
                  TFunctionKind kind = TFunctionKind::kNormal)
      : TFunction(kind, owner, nameSymbol) {}
  const char* TypeName() const override { return "TNormalFunction"; }

  std::vector<std::string> params;
  std::vector<std::string> locals;  // their number is the method's local count
  std::unique_ptr<TCodeBlock> code;
};

class TConstructor : public TNormalFunction {
 public:
  TConstructor(TScriptClass* owner, int32_t nameSymbol)
      : TNormalFunction(owner, nameSymbol, TFunctionKind::kConstructor) {}
  const char* TypeName() const override { return "TConstructor"; }
};

class TDestructor : public TNormalFunction {
 public:
  TDestructor(TScriptClass* owner, int32_t nameSymbol)
      : TNormalFunction(owner, nameSymbol, TFunctionKind::kDestructor) {}
  const char* TypeName() const override { return "TDestructor"; }
};

class TNativeFunction : public TFunction {
 public:
  TNativeFunction(TScriptClass* owner, int32_t nameSymbol);
  const char* TypeName() const override { return "TNativeFunction"; }

  // Until bound, the routine raises "native Method is not implemented.".
  TNativeRoutine routine;
};

// Leaf natives only read and write their receiver and argument cells: they
// raise nothing, make no script object, run no script and touch no process.
// A method or destructor that only hands its receiver (or one field) to a leaf
// native may be run without a frame of its own (see TCodeShape).
void MarkLeafNative(TNativeRoutine routine);
bool IsLeafNative(TNativeRoutine routine);

// Natives with a try form: a routine that does what the native does and
// answers true, or, where the native would raise, does nothing and answers
// false; it runs no script, makes no script object and touches no process.
// A kForwardArgs method (code_block.h) whose native has one runs without a
// frame of its own when the try succeeds; otherwise the method runs as
// written, and so raises as written.
using TNativeTry = bool (*)(TValue* receiver, int32_t count);
void MarkTryableNative(TNativeRoutine routine, TNativeTry attempt);
TNativeTry TryOfNative(TNativeRoutine routine);

// Checked lookup of a method from a code operand or a value payload.
inline TFunction* FunctionFromHandle(THostHandle handle) {
  return static_cast<TFunction*>(LookupHost(handle, THostKind::kFunction));
}

// The first time a forwarding block's native is seen: checks that it is a
// leaf native and remembers its routine in the block.
TNativeFunction* FirstForwardedLeafNative(TNativeFunction* native, TCodeBlock& block);

// The leaf native a forwarding block calls (code_block.h), or nullptr. Inline:
// string destructors and one-line forwarding methods ask on every run.
inline TNativeFunction* ForwardedLeafNative(TCodeBlock& block) {
  TCodeShape shape = block.Shape();
  if (shape == TCodeShape::kPlain) return nullptr;
  TFunction* f = FunctionFromHandle(block.Code()[shape == TCodeShape::kForward ? 3 : 7]);
  if (!f || !f->IsNative()) return nullptr;
  auto* native = static_cast<TNativeFunction*>(f);
  if (block.leafRoutine == reinterpret_cast<void (*)()>(native->routine)) return native;
  return FirstForwardedLeafNative(native, block);
}

// The try form of the native a kForwardArgs block calls, or nullptr.
inline TNativeTry ForwardedTry(TCodeBlock& block) {
  TFunction* f = FunctionFromHandle(block.forward.native);
  if (!f || !f->IsNative()) return nullptr;
  auto routine = reinterpret_cast<void (*)()>(static_cast<TNativeFunction*>(f)->routine);
  if (block.forwardRoutine != routine) {
    block.forwardTry =
        reinterpret_cast<void (*)()>(TryOfNative(static_cast<TNativeFunction*>(f)->routine));
    block.forwardRoutine = routine;
  }
  return reinterpret_cast<TNativeTry>(block.forwardTry);
}

}  // namespace lumov
