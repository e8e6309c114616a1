// TCompiledInfo: a finished code block with its symbol records (which
// instructions name which field, method, global or class, so a block read back
// from a class file can be re-linked to the current run) and its position
// records (code offset -> source offset, for error positions and traces).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/vm/code_block.h"

namespace lumov {

class TScriptClass;

// One symbol element: every instruction of one kind written with one text.
struct TCInfoElem {
  uint32_t kind = 0;  // an opcode: 1, 4, 5, 14, 15, 16, 17, 18 or 32
  std::string text;
  std::vector<uint32_t> offsets;  // code offsets from the block start
};
using TSymInfoList = std::vector<TCInfoElem>;

struct TPositionRecord {
  std::string text;  // the source offset in decimal
  uint32_t codeOffset = 0;
};

class TCompiledInfo : public TCodeBlock {
 public:
  TCompiledInfo(std::vector<uint32_t> code, TSymInfoList symbols,
                std::vector<TPositionRecord> positions, TScriptClass* owner);

  const TSymInfoList& Symbols() const { return symbols_; }
  const std::vector<TPositionRecord>& Positions() const { return positions_; }
  TScriptClass* Owner() const { return owner_; }
  void SetOwner(TScriptClass* owner) { owner_ = owner; }

  // "dotted.class,offset" of the last position record strictly below pc;
  // "none" when there is none or the block has no class.
  std::string SourcePosition(const uint32_t* pc) const override;

  // "op=NAME ,addr=OFFSET ,info=TEXT" per element and offset.
  void Dump(std::vector<std::string>& lines) const;

  // The class-file section: elements, position records, code size and code.
  void SaveTo(std::string& out) const;
  // Reads a section at pos (advanced past it); raises ERuntimeError on a
  // malformed or truncated section.
  static std::unique_ptr<TCompiledInfo> LoadFrom(const std::string& in, size_t& pos);

 private:
  TSymInfoList symbols_;
  std::vector<TPositionRecord> positions_;
  TScriptClass* owner_;
};

}  // namespace lumov
