/*
 * Holds a code block with the records that tie its instructions to symbols and to source offsets,
 * and moves all of it to and from a class file. SaveTo and LoadFrom walk the same sequence of
 * counts, texts and offsets, so a change to one needs the matching change in the other. A block
 * that was loaded has no owner, and SourcePosition answers "none" until SetOwner gives it one.
 */
#include "frontend/compiled_info.h"

#include <cstring>
#include <memory>

#include "frontend/byte_encoding.h"
#include "runtime/vm/opcodes.h"
#include "runtime/vm/runtime_error.h"
#include "runtime/vm/script_class.h"

namespace lumov {

TCompiledInfo::TCompiledInfo(std::vector<uint32_t> code, TSymInfoList symbols,
                             std::vector<TPositionRecord> positions, TScriptClass* owner)
    : TCodeBlock(std::move(code)),
      symbols_(std::move(symbols)),
      positions_(std::move(positions)),
      owner_(owner) {}

std::string TCompiledInfo::SourcePosition(const uint32_t* pc) const {
  if (!owner_) return "none";
  // Offsets are compared, not addresses: a record read from a damaged file
  // may lie far outside the block.
  const auto* start = reinterpret_cast<const uint8_t*>(Code());
  const auto at = static_cast<size_t>(reinterpret_cast<const uint8_t*>(pc) - start);
  // Searching from the end finds the nearest record, provided the records are in ascending code
  // offset. With records at 0, 12 and 24, a pc at offset 24 gives the one at 12.
  for (size_t i = positions_.size(); i-- > 0;) {
    if (positions_[i].codeOffset < at) return owner_->DottedName() + "," + positions_[i].text;
  }
  return "none";
}

void TCompiledInfo::Dump(std::vector<std::string>& lines) const {
  for (const TCInfoElem& e : symbols_) {
    for (uint32_t offset : e.offsets) {
      lines.push_back(std::string("op=") + OpcodeName(static_cast<int32_t>(e.kind)) +
                      " ,addr=" + std::to_string(offset) + " ,info=" + e.text);
    }
  }
}

void TCompiledInfo::SaveTo(std::string& out) const {
  PutInt(out, static_cast<uint32_t>(symbols_.size()));
  for (const TCInfoElem& e : symbols_) {
    PutInt(out, e.kind);
    PutString(out, e.text);
    PutInt(out, static_cast<uint32_t>(e.offsets.size()));
    for (uint32_t o : e.offsets) PutInt(out, o);
  }
  PutInt(out, static_cast<uint32_t>(positions_.size()));
  for (const TPositionRecord& r : positions_) {
    PutString(out, r.text);
    PutInt(out, r.codeOffset);
  }
  PutInt(out, static_cast<uint32_t>(ByteLength()));
  // The words go out as they lie in memory, so the section carries the host's byte order.
  out.append(reinterpret_cast<const char*>(Code()), ByteLength());
}

std::unique_ptr<TCompiledInfo> TCompiledInfo::LoadFrom(const std::string& in, size_t& pos) {
  TByteReader r(in, pos);
  TSymInfoList symbols;
  uint32_t count = r.Int();
  for (uint32_t i = 0; i < count; ++i) {
    TCInfoElem e;
    e.kind = r.Int();
    e.text = r.String();
    uint32_t m = r.Int();
    // An offset takes four bytes, so with 20 bytes left a count above 5 is refused before any
    // offset is read.
    if (m > r.Left() / 4) TByteReader::Broken();
    for (uint32_t k = 0; k < m; ++k) e.offsets.push_back(r.Int());
    symbols.push_back(std::move(e));
  }
  std::vector<TPositionRecord> positions;
  count = r.Int();
  for (uint32_t i = 0; i < count; ++i) {
    TPositionRecord rec;
    rec.text = r.String();
    rec.codeOffset = r.Int();
    positions.push_back(std::move(rec));
  }
  uint32_t size = r.Int();
  if (size % 4 != 0 || size == 0 || size > r.Left()) TByteReader::Broken();
  std::vector<uint32_t> code(size / 4);
  // The reader works on the caller's pos, which by now stands at the first code byte. The copy
  // bypasses the reader, so pos has to be moved by hand.
  std::memcpy(code.data(), in.data() + pos, size);
  pos += size;
  // Offsets must name instructions inside the block; a record pointing past
  // it would let relinking write outside the code.
  for (const TCInfoElem& e : symbols) {
    for (uint32_t o : e.offsets) {
      // With size 16, an 8-byte instruction at offset 12 would end at 20 and is refused.
      if (o % 4 != 0 || o >= size || o + FixedInstructionLength(e.kind) > size) {
        TByteReader::Broken();
      }
    }
  }
  return std::make_unique<TCompiledInfo>(std::move(code), std::move(symbols), std::move(positions),
                                         nullptr);
}

}  // namespace lumov
