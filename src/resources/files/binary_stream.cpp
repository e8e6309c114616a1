/*
 * Packs integers into base64 text and unpacks them again for scripts. A writer collects bytes
 * until its text is asked for; a reader decodes its whole text when it is made and then moves
 * through the bytes with each integer read. The buffers live on the heap and scripts hold only
 * their handles, so later calls find their buffer through BufferArg, and it stays until the free
 * native deletes it.
 */
#include "resources/files/binary_stream.h"

#include "runtime/vm/string_object.h"
#include "runtime/vm/value.h"

namespace lumov {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

uint32_t DigitOf(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<uint32_t>(c - 'A');
  if (c >= 'a' && c <= 'z') return static_cast<uint32_t>(c - 'a' + 26);
  if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0' + 52);
  if (c == '+') return 62;
  if (c == '/') return 63;
  return 0;
}

// Streams of other types share the kind kStream, so the cast is what turns away a reader's handle
// passed to a writer's native.
template <class T>
T* BufferArg(TValue* receiver, int32_t count) {
  if (count < 1) return nullptr;
  return dynamic_cast<T*>(LookupHost(NativeOf(*NativeArg(receiver, 1)), THostKind::kStream));
}

void InitWriter(TValue* receiver, int32_t, int32_t) {
  SetNative(*receiver, (new TBinaryOutputStream())->Handle());
}

void WriterWriteInt(TValue* receiver, int32_t count, int32_t) {
  if (count < 2) return;
  if (auto* out = BufferArg<TBinaryOutputStream>(receiver, count)) {
    out->WriteInt(ValueToInt(*NativeArg(receiver, 2)));
  }
}

void WriterToB64(TValue* receiver, int32_t count, int32_t) {
  if (auto* out = BufferArg<TBinaryOutputStream>(receiver, count)) {
    SetObject(*receiver, NewString(EncodeBase64(out->Bytes())));
  }
}

void WriterFree(TValue* receiver, int32_t count, int32_t) {
  if (auto* out = BufferArg<TBinaryOutputStream>(receiver, count)) delete out;
}

void InitReader(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  std::string bytes = DecodeBase64(ValueToText(*NativeArg(receiver, 1)));
  SetNative(*receiver, (new TBinaryInputStream(std::move(bytes)))->Handle());
}

void ReaderReadInt(TValue* receiver, int32_t count, int32_t) {
  if (auto* in = BufferArg<TBinaryInputStream>(receiver, count)) SetInt(*receiver, in->ReadInt());
}

void ReaderFree(TValue* receiver, int32_t count, int32_t) {
  if (auto* in = BufferArg<TBinaryInputStream>(receiver, count)) delete in;
}

}  // namespace

std::string EncodeBase64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // Going through uint8_t keeps a byte of 0x80 or more from being sign-extended into the rest of
  // the group.
  auto byteAt = [&](size_t k) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[k])); };
  for (; i + 3 <= bytes.size(); i += 3) {
    // Three bytes make 24 bits, cut into four digits of 6 bits: "Man" is 0x4D616E, digits 19, 22,
    // 5 and 46, giving "TWFu".
    uint32_t group = (byteAt(i) << 16) | (byteAt(i + 1) << 8) | byteAt(i + 2);
    out += kAlphabet[group >> 18];
    out += kAlphabet[(group >> 12) & 63];
    out += kAlphabet[(group >> 6) & 63];
    out += kAlphabet[group & 63];
  }
  size_t rest = bytes.size() - i;
  if (rest == 1) {
    // The missing bytes count as 0: a lone "M" gives 0x4D0000 and so "TQ==".
    uint32_t group = byteAt(i) << 16;
    out += kAlphabet[group >> 18];
    out += kAlphabet[(group >> 12) & 63];
    out += "==";
  } else if (rest == 2) {
    uint32_t group = (byteAt(i) << 16) | (byteAt(i + 1) << 8);
    out += kAlphabet[group >> 18];
    out += kAlphabet[(group >> 12) & 63];
    out += kAlphabet[(group >> 6) & 63];
    out += '=';
  }
  return out;
}

// The fill is not taken off, so the result can be up to two bytes longer than what was encoded.
// The integer 1 is written as 01 00 00 00, encoded as "AQAAAA==" and decoded to six bytes; the two
// extra zeros do not change the first integer read back.
std::string DecodeBase64(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i + 4 <= text.size(); i += 4) {
    uint32_t group = (DigitOf(text[i]) << 18) | (DigitOf(text[i + 1]) << 12) |
                     (DigitOf(text[i + 2]) << 6) | DigitOf(text[i + 3]);
    out += static_cast<char>(group >> 16);
    out += static_cast<char>((group >> 8) & 0xFF);
    out += static_cast<char>(group & 0xFF);
  }
  return out;
}

// Lowest byte first, the order ReadInt expects: 258 becomes 02 01 00 00.
void TBinaryOutputStream::WriteInt(int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int shift = 0; shift < 32; shift += 8) bytes_ += static_cast<char>((u >> shift) & 0xFF);
}

// Reading past the end keeps answering 0, which a caller cannot tell from a stored 0.
int32_t TBinaryInputStream::ReadInt() {
  uint32_t v = 0;
  for (int k = 0; k < 4; ++k, ++pos_) {
    uint32_t byte = pos_ < bytes_.size() ? static_cast<uint8_t>(bytes_[pos_]) : 0;
    v |= byte << (8 * k);
  }
  return static_cast<int32_t>(v);
}

const TNativeGroup& BinStreamNatives() {
  static const TNativeGroup group = {
      {"BinWriter", "_n_init", InitWriter},   {"BinWriter", "_n_writeInt", WriterWriteInt},
      {"BinWriter", "_n_toB64", WriterToB64}, {"BinWriter", "_n_free", WriterFree},
      {"BinReader", "_n_init", InitReader},   {"BinReader", "_n_readInt", ReaderReadInt},
      {"BinReader", "_n_free", ReaderFree},
  };
  return group;
}

}  // namespace lumov
