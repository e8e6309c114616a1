// A compiled code block: 32-bit instruction words ending with Op_Halt, owned by
// the compiled info of a method or class main program. Never moved or resized
// once fused: the interpreter keeps raw addresses into it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumov {

std::vector<uint32_t> PrepareCode(const uint32_t* code, size_t count);

// Blocks that do nothing but hand over to one native:
//   kForward       PushThis; NativeCall 0, native; Ret (a method such as
//                  a string's length())
//   kForwardField  PushThis; PushThis_SMemberValPtr_Deref field;
//                  NativeCall 1, native; Pop; PushThis; Ret (a destructor
//                  freeing a body)
//   kForwardArgs   PushThis; PushThis_SMemberValPtr_Deref field; up to two
//                  ArgValPtr_Deref; NativeCall; then Ret (the native's
//                  answer), Pop; ArgValPtr_Deref; Ret (an argument) or Pop;
//                  PushThis; Ret (the receiver): an Array's get, set and add,
//                  a HashTable's get, put and remove
enum class TCodeShape : uint8_t { kPlain, kForward, kForwardField, kForwardArgs };
TCodeShape ShapeOfCode(const uint32_t* code, size_t count);

// What a kForwardArgs block does, read from its words.
struct TForwardCall {
  enum TAnswer : uint8_t { kNativeAnswer, kArgument, kReceiver };
  uint32_t field = 0;         // the receiver's field passed first
  uint32_t args[2] = {0, 0};  // the method's arguments passed after it
  uint32_t argCount = 0;
  uint32_t native = 0;  // the NativeCall's function operand
  TAnswer answer = kNativeAnswer;
  uint32_t answerArg = 0;  // for kArgument
  int32_t steps = 0;       // the instructions the block runs
};
// True when the block has the kForwardArgs shape; fills call.
bool ReadForwardCall(const uint32_t* code, size_t count, TForwardCall& call);

class TCodeBlock {
 public:
  explicit TCodeBlock(std::vector<uint32_t> words) : words_(std::move(words)) {}
  virtual ~TCodeBlock() = default;
  TCodeBlock(const TCodeBlock&) = delete;
  TCodeBlock& operator=(const TCodeBlock&) = delete;

  uint32_t* Code() { return words_.data(); }
  const uint32_t* Code() const { return words_.data(); }
  size_t ByteLength() const { return words_.size() * 4; }

  // The prepared form the interpreter dispatches on (prepared_code.h), made
  // on first use: the block is complete by the time anything runs it.
  const uint32_t* Prepared() {
    if (!ready_) Prepare();
    return prepared_.data();
  }
  TCodeShape Shape() {
    if (!ready_) Prepare();
    return shape_;
  }
  // The distance in bytes from a code word to its prepared entry.
  intptr_t PreparedDelta() {
    if (!ready_) Prepare();
    return preparedDelta_;
  }
  // Whether the prepared form is made; once it is, the call sequence reads
  // the delta and the shape without asking again.
  bool Ready() const { return ready_; }
  intptr_t ReadyDelta() const { return preparedDelta_; }
  TCodeShape ReadyShape() const { return shape_; }
  // True when pc points into the block.
  bool Holds(const uint32_t* pc) const {
    return pc >= words_.data() && pc < words_.data() + words_.size();
  }

  // The leaf native routine this block, when it only forwards to a native,
  // was last found to call (ForwardedLeafNative), so that the routine is
  // looked up among the leaf natives once rather than on every call.
  void (*leafRoutine)() = nullptr;
  // For a kForwardArgs block: its call, and the try form of its native as
  // last looked up for the routine it calls (ForwardedTry).
  TForwardCall forward;
  void (*forwardRoutine)() = nullptr;
  void (*forwardTry)() = nullptr;

  // The source position of a code address, as "dotted.class.name,offset";
  // empty when the block has no position records. The compiler's compiled
  // info answers from its position records.
  virtual std::string SourcePosition(const uint32_t* /*pc*/) const { return {}; }

 private:
  void Prepare() {
    prepared_ = PrepareCode(words_.data(), words_.size());
    preparedDelta_ =
        reinterpret_cast<intptr_t>(prepared_.data()) - reinterpret_cast<intptr_t>(words_.data());
    shape_ = ShapeOfCode(words_.data(), words_.size());
    if (shape_ == TCodeShape::kPlain && ReadForwardCall(words_.data(), words_.size(), forward)) {
      shape_ = TCodeShape::kForwardArgs;
    }
    ready_ = true;
  }

  std::vector<uint32_t> words_;
  std::vector<uint32_t> prepared_;
  intptr_t preparedDelta_ = 0;
  TCodeShape shape_ = TCodeShape::kPlain;
  bool ready_ = false;  // prepared_, preparedDelta_ and shape_ are made
};

}  // namespace lumov
