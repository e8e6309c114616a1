// TProgWriter: appends instructions to a growable code buffer (256 bytes at
// first, doubled when full), rewrites earlier jumps in place, and records a
// symbol record for every symbolic operand and a position record for every
// statement point. Close hands the code over as a compiled info.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "frontend/compiled_info.h"
#include "runtime/vm/opcodes.h"
#include "runtime/vm/value.h"

namespace lumov {

class TFunction;
class TScriptClass;

class TProgWriter {
 public:
  explicit TProgWriter(TScriptClass* cls);

  void WritePop() { WriteOp(Op_Pop); }
  // Raises "WritePush Error" for an object value.
  void WritePush(const TValue& v, const std::string& name = {});
  void WritePushInt(int32_t n) { WritePush(IntValue(n)); }
  void WritePushFloat(float x) { WritePush(FloatValue(x)); }
  void WritePushString(std::string_view text);
  void WritePushThis() { WriteOp(Op_PushThis); }
  void WriteSMemberValPtr(uint32_t index, const std::string& name);
  void WriteDMemberValPtr(const std::string& name);
  void WriteLocalValPtr(uint32_t i) { WriteOp(Op_LocalValPtr, {i}); }
  void WriteArgValPtr(uint32_t i) { WriteOp(Op_ArgValPtr, {i}); }
  void WriteDCall(const std::string& name, uint32_t count);
  void WriteSCall(uint32_t slot, uint32_t count, const std::string& name);
  void WriteSuperCall(const TFunction* method, uint32_t count, const std::string& name);
  void WriteNativeCall(const TFunction* method, uint32_t count, const std::string& name);
  void WriteConstructor(const TScriptClass* cls, uint32_t count);
  void WriteIs(const TScriptClass* cls);
  // The operator of a token text ("+", "<=", "+=", ...).
  void WriteOperator(std::string_view text);
  void WriteOp(TOpcode op, std::initializer_list<uint32_t> operands = {});
  // Jump-type instructions with their distance in bytes.
  void WriteJump(TOpcode op, int32_t distance) { WriteOp(op, {static_cast<uint32_t>(distance)}); }
  // A position record: no code, (source offset, current position).
  void WritePoint(int32_t sourceOffset);

  uint32_t GetPosition() const { return position_; }
  void SetPosition(uint32_t p) { position_ = p; }
  void ToEnd() { position_ = size_; }
  uint32_t Capacity() const { return static_cast<uint32_t>(buffer_.size()); }
  uint32_t Size() const { return size_; }

  // The code (exactly Size() bytes) with its records; the writer is spent.
  std::unique_ptr<TCompiledInfo> Close();

  static TOpcode OperatorOpcode(std::string_view text);

 private:
  static constexpr size_t kScannedSymbols = 32;
  void AddRecord(uint32_t kind, const std::string& text);
  static std::string SymbolKey(uint32_t kind, const std::string& text);
  void WriteWords(const uint32_t* words, size_t count);
  // Room for n more bytes at the position, and moving past them.
  uint8_t* Reserve(size_t n) {
    return position_ + n <= buffer_.size() ? buffer_.data() + position_ : Grow(n);
  }
  uint8_t* Grow(size_t n);
  void Advance(size_t n) {
    position_ += static_cast<uint32_t>(n);
    if (position_ > size_) size_ = position_;
    bytesWritten_ += static_cast<uint32_t>(n);
    ++instructionsWritten_;
  }

  std::vector<uint8_t> buffer_;
  uint32_t position_ = 0;
  uint32_t size_ = 0;
  uint32_t bytesWritten_ = 0;
  uint32_t instructionsWritten_ = 0;
  TSymInfoList symbols_;
  // kind byte + text -> element, made once there are kScannedSymbols
  std::unordered_map<std::string, size_t> symbolIndex_;
  std::vector<TPositionRecord> positions_;
  TScriptClass* class_;
};

}  // namespace lumov
