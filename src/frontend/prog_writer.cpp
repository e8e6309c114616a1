#include "frontend/prog_writer.h"

#include <cstring>

#include "runtime/vm/function.h"
#include "runtime/vm/runtime_error.h"
#include "runtime/vm/script_class.h"
#include "runtime/vm/symbols.h"

namespace lumov {

TProgWriter::TProgWriter(TScriptClass* cls) : buffer_(256), class_(cls) {
  // Room for what a short method records, in one allocation each.
  symbols_.reserve(16);
  positions_.reserve(16);
}

uint8_t* TProgWriter::Grow(size_t n) {
  // The buffer doubles whenever a byte finds it full, so it ends as large as
  // writing byte by byte would leave it.
  size_t capacity = buffer_.empty() ? 1 : buffer_.size();
  while (position_ + n > capacity) capacity *= 2;
  if (capacity != buffer_.size()) buffer_.resize(capacity);
  return buffer_.data() + position_;
}

void TProgWriter::WriteWords(const uint32_t* words, size_t count) {
  const size_t n = count * 4;
  std::memcpy(Reserve(n), words, n);
  Advance(n);
}

void TProgWriter::WriteOp(TOpcode op, std::initializer_list<uint32_t> operands) {
  const size_t n = (1 + operands.size()) * 4;
  uint8_t* at = Reserve(n);
  const uint32_t code = op;
  std::memcpy(at, &code, 4);
  for (uint32_t w : operands) {
    at += 4;
    std::memcpy(at, &w, 4);
  }
  Advance(n);
}

void TProgWriter::AddRecord(uint32_t kind, const std::string& text) {
  // One element per (kind, text), in the order the pairs first occur. A
  // method names a few dozen at most, found by looking through them; past
  // that an index finds the element without scanning a long program's
  // records.
  if (symbols_.size() < kScannedSymbols) {
    for (TCInfoElem& e : symbols_) {
      if (e.kind == kind && e.text == text) {
        e.offsets.push_back(position_);
        return;
      }
    }
    symbols_.push_back({kind, text, {position_}});
    return;
  }
  if (symbolIndex_.empty()) {
    for (size_t i = 0; i < symbols_.size(); ++i) {
      symbolIndex_.try_emplace(SymbolKey(symbols_[i].kind, symbols_[i].text), i);
    }
  }
  // try_emplace makes no map entry when the key is there already.
  const auto [it, added] = symbolIndex_.try_emplace(SymbolKey(kind, text), symbols_.size());
  if (!added) {
    symbols_[it->second].offsets.push_back(position_);
    return;
  }
  symbols_.push_back({kind, text, {position_}});
}

std::string TProgWriter::SymbolKey(uint32_t kind, const std::string& text) {
  std::string key(1, static_cast<char>(kind));
  key += text;
  return key;
}

void TProgWriter::WritePush(const TValue& v, const std::string& name) {
  if (v.tag == tvObject) RaiseRuntimeError("WritePush Error");
  AddRecord(Op_Push, name);
  uint32_t w[2];
  std::memcpy(w, &v, sizeof v);
  WriteOp(Op_Push, {w[0], w[1]});
}

void TProgWriter::WritePushString(std::string_view text) {
  // The opcode, the padded length, then the text and at least one zero byte
  // up to the length, written in place.
  const uint32_t length = InlineTextLength(text.size());
  const size_t n = 8 + length;
  uint8_t* at = Reserve(n);
  const uint32_t head[2] = {Op_PushString, length};
  std::memcpy(at, head, sizeof head);
  std::memcpy(at + 8, text.data(), text.size());
  std::memset(at + 8 + text.size(), 0, length - text.size());
  Advance(n);
}

void TProgWriter::WriteSMemberValPtr(uint32_t index, const std::string& name) {
  AddRecord(Op_SMemberValPtr, name);
  WriteOp(Op_SMemberValPtr, {index});
}

void TProgWriter::WriteDMemberValPtr(const std::string& name) {
  AddRecord(Op_DMemberValPtr, name);
  uint32_t id = static_cast<uint32_t>(InternSymbol(name));
  WriteOp(Op_DMemberValPtr, {id, id});
}

void TProgWriter::WriteDCall(const std::string& name, uint32_t count) {
  AddRecord(Op_DCall, name);
  uint32_t id = static_cast<uint32_t>(InternSymbol(name));
  WriteOp(Op_DCall, {count, id, id});
}

void TProgWriter::WriteSCall(uint32_t slot, uint32_t count, const std::string& name) {
  AddRecord(Op_SCall, name);
  WriteOp(Op_SCall, {count, slot});
}

void TProgWriter::WriteSuperCall(const TFunction* method, uint32_t count, const std::string& name) {
  AddRecord(Op_SuperCall, name);
  WriteOp(Op_SuperCall, {count, method ? method->Handle() : 0});
}

void TProgWriter::WriteNativeCall(const TFunction* method, uint32_t count,
                                  const std::string& name) {
  AddRecord(Op_NativeCall, name);
  WriteOp(Op_NativeCall, {count, method ? method->Handle() : 0});
}

void TProgWriter::WriteConstructor(const TScriptClass* cls, uint32_t count) {
  AddRecord(Op_Constructor, cls->DottedName());
  WriteOp(Op_Constructor, {count, cls->Id()});
}

void TProgWriter::WriteIs(const TScriptClass* cls) {
  AddRecord(Op_Is, cls->DottedName());
  WriteOp(Op_Is, {cls->Id()});
}

TOpcode TProgWriter::OperatorOpcode(std::string_view t) {
  switch (t.empty() ? '\0' : t[0]) {
    case '!':
      return Op_NEQ;
    case '%':
      return Op_Mod;
    case '&':
      return Op_And;
    case '*':
      return Op_Mul;
    case '+':
      return t == "+" ? Op_Add : Op_AddSubst;
    case '-':
      return t == "-" ? Op_Sub : Op_SubSubst;
    case '/':
      return Op_Div;
    case '<':
      return t.size() == 1 ? Op_LT : Op_LTE;
    case '=':
      return t == "=" ? Op_Subst : Op_EQ;
    case '>':
      return t.size() == 1 ? Op_GT : Op_GTE;
    case '|':
      return Op_Or;
    default:
      RaiseRuntimeError("unknown operator " + std::string(t));
  }
}

void TProgWriter::WriteOperator(std::string_view text) {
  WriteOp(OperatorOpcode(text));
}

void TProgWriter::WritePoint(int32_t sourceOffset) {
  positions_.push_back({std::to_string(sourceOffset), position_});
}

std::unique_ptr<TCompiledInfo> TProgWriter::Close() {
  std::vector<uint32_t> code(size_ / 4);
  std::memcpy(code.data(), buffer_.data(), size_);
  buffer_.clear();
  buffer_.shrink_to_fit();
  return std::make_unique<TCompiledInfo>(std::move(code), std::move(symbols_),
                                         std::move(positions_), class_);
}

}  // namespace lumov
