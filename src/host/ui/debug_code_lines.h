// Which source line a code address belongs to, from the compiler's position
// records: for every code block its class source (host path) and the code
// offsets where a statement begins, with their lines. Kept per block and made
// again when the block or its source file changes.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace lumov {

class TCodeBlock;
class TScriptClass;

struct TBlockLines {
  std::string path;        // canonical host path of the class source
  std::string className;   // the class's dotted name
  bool gameClass = false;  // a class of the game, not of the kernel library
  // Code offset (bytes) of each statement's first instruction -> its line.
  std::unordered_map<uint32_t, int32_t> statementAt;
  // Every position record in code order: offset and line.
  std::vector<std::pair<uint32_t, int32_t>> records;

  // The line of the statement that holds an instruction at offset (the last
  // record at or below it); 0 when none.
  int32_t LineOfInstruction(uint32_t offset) const;
};

class TCodeLines {
 public:
  // The lines of a block; nullptr for a block without a class source (a
  // snippet, a native forwarder) or whose source cannot be read.
  const TBlockLines* Of(const TCodeBlock* block);
  // The statement lines of every loaded block of a source file, sorted.
  std::vector<int32_t> StatementLines(const std::string& canonicalPath);
  // The first statement line at or after line in that file; 0 when none
  // (or the file's classes are not loaded).
  int32_t StatementLineFrom(const std::string& canonicalPath, int32_t line);
  // Forgets every block (classes were compiled again).
  void Clear();

 private:
  struct TEntry {
    const uint32_t* code = nullptr;
    size_t length = 0;
    size_t records = 0;
    int64_t sourceStamp = 0;
    bool valid = false;
    TBlockLines lines;
  };
  struct TSource {
    int64_t stamp = -1;
    bool readable = false;
    std::string text;
  };
  const TSource& SourceText(const std::string& kernelPath);
  void Build(const TCodeBlock* block, TEntry& entry);

  std::unordered_map<const TCodeBlock*, TEntry> blocks_;
  std::unordered_map<std::string, TSource> sources_;
  const TCodeBlock* last_ = nullptr;
  const TBlockLines* lastLines_ = nullptr;
};

}  // namespace lumov
