// Byte data packed into text: BinWriter collects integers as bytes and gives
// them back as base64 text; BinReader unpacks such text and reads integers
// from it. The buffers are host objects freed by the scripts' _n_free.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/vm/host_objects.h"
#include "runtime/vm/native_table.h"

namespace lumov {

// The base64 codec (RFC 4648 alphabet, "=" as the fill character).
// Encoding pads the last group as the RFC says. Decoding takes the text in
// groups of four characters, each giving three bytes, where a character
// outside the alphabet (the fill character too) counts as 0; a final group of
// fewer than four characters gives nothing.
std::string EncodeBase64(std::string_view bytes);
std::string DecodeBase64(std::string_view text);

class TBinaryOutputStream : public THostObject {
 public:
  TBinaryOutputStream() : THostObject(THostKind::kStream) { bytes_.reserve(128); }
  const char* TypeName() const override { return "TBinaryOutputStream"; }
  void WriteInt(int32_t v);
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

class TBinaryInputStream : public THostObject {
 public:
  explicit TBinaryInputStream(std::string bytes)
      : THostObject(THostKind::kStream), bytes_(std::move(bytes)) {}
  const char* TypeName() const override { return "TBinaryInputStream"; }
  // The next four bytes, little-endian; bytes past the end count as 0.
  int32_t ReadInt();

 private:
  std::string bytes_;
  size_t pos_ = 0;
};

// BinWriter and BinReader (registration rows 13 and 14).
const TNativeGroup& BinStreamNatives();

}  // namespace lumov
