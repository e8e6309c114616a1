/*
 * Maps code offsets of compiled blocks to source lines. Of looks up the block's entry and calls
 * Build when the code address, length or number of position records differ from the stored ones;
 * Build takes the source from SourceText, which rereads a file when its time stamp has changed.
 * StatementLines walks the resource tree through Of to gather the lines of one file, and
 * StatementLineFrom searches that list.
 */
#include "host/ui/debug_code_lines.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>

#include "frontend/compiled_info.h"
#include "frontend/source_position.h"
#include "host/ui/source_debugger.h"
#include "platform/fs/host_fs.h"
#include "resources/classes/class_resource.h"
#include "resources/tree/resource.h"
#include "runtime/vm/function.h"

namespace lumov {

int32_t TBlockLines::LineOfInstruction(uint32_t offset) const {
  int32_t line = 0;
  for (const auto& [at, l] : records) {
    if (at > offset) break;
    line = l;
  }
  return line;
}

const TCodeLines::TSource& TCodeLines::SourceText(const std::string& kernelPath) {
  TSource& source = sources_[kernelPath];
  int64_t stamp = FileModifiedNanos(kernelPath);
  if (stamp != source.stamp) {
    source.stamp = stamp;
    // A negative stamp counts as an unreadable file, and no read is tried.
    std::optional<std::string> text = stamp < 0 ? std::nullopt : ReadTextLines(kernelPath);
    source.readable = text.has_value();
    source.text = text ? std::move(*text) : std::string();
  }
  return source;
}

void TCodeLines::Build(const TCodeBlock* block, TEntry& entry) {
  entry.code = block->Code();
  entry.length = block->ByteLength();
  // Stays false through the early returns below, so Of answers null for a block without a readable
  // class source.
  entry.valid = false;
  entry.lines = TBlockLines{};
  const auto* info = dynamic_cast<const TCompiledInfo*>(block);
  entry.records = info ? info->Positions().size() : 0;
  auto* cls = info ? dynamic_cast<TRTTI*>(info->Owner()) : nullptr;
  if (!cls || cls->Src().empty()) return;
  const TSource& source = SourceText(cls->Src());
  entry.sourceStamp = source.stamp;
  if (!source.readable) return;
  TBlockLines& lines = entry.lines;
  lines.path = CanonicalSourcePath(HostPathFor(cls->Src()));
  lines.className = cls->DottedName();
  // The game's classes are those of its project and pages; the kernel
  // library's stand under "classes", a page's construction program nowhere.
  lines.gameClass =
      lines.className.rfind("project.", 0) == 0 || lines.className.rfind("usr.", 0) == 0;
  // A statement begins where the position records move on to another
  // source offset; the records written again before the calls of one
  // statement belong to it. Of several records at one code offset the last
  // is the statement that code belongs to.
  const std::string* previous = nullptr;
  // With records at code offsets 0, 8 and 12 that carry source offsets 10, 10 and 25, all three
  // enter the records, but only 0 and 12 begin a statement.
  for (const TPositionRecord& r : info->Positions()) {
    int32_t line = LocateOffset(source.text, std::strtoul(r.text.c_str(), nullptr, 10)).line;
    lines.records.emplace_back(r.codeOffset, line);
    if (!previous || *previous != r.text) lines.statementAt[r.codeOffset] = line;
    previous = &r.text;
  }
  // The sort must be stable: records at one code offset keep their order, so LineOfInstruction
  // ends on the last one written.
  std::stable_sort(lines.records.begin(), lines.records.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  entry.valid = true;
}

const TBlockLines* TCodeLines::Of(const TCodeBlock* block) {
  if (!block) return nullptr;
  // Shortcut for repeated questions about one block. The pointer stays good while other blocks are
  // added, because an unordered_map does not move its elements when it grows.
  if (block == last_ && lastLines_) return lastLines_;
  TEntry& entry = blocks_[block];
  const auto* info = dynamic_cast<const TCompiledInfo*>(block);
  size_t records = info ? info->Positions().size() : 0;
  if (entry.code != block->Code() || entry.length != block->ByteLength() ||
      entry.records != records) {
    Build(block, entry);
  }
  last_ = block;
  lastLines_ = entry.valid ? &entry.lines : nullptr;
  return lastLines_;
}

namespace {

// Calls visit on every code block of every compiled class of the tree.
void ForEachClassBlock(TResource* at, const std::function<void(const TCodeBlock*)>& visit) {
  if (auto* list = dynamic_cast<TResourceList*>(at)) {
    for (int i = 0; i < list->Count(); ++i) ForEachClassBlock(list->Item(i), visit);
    return;
  }
  auto* cls = dynamic_cast<TRTTI*>(at);
  if (!cls || !cls->compiled) return;
  if (cls->mainCode) visit(cls->mainCode.get());
  for (TFunction* m : cls->methods) {
    // Methods listed here but owned by another class are skipped.
    if (m->IsNative() || m->Owner() != cls) continue;
    if (auto* normal = static_cast<TNormalFunction*>(m); normal->code) visit(normal->code.get());
  }
}

}  // namespace

std::vector<int32_t> TCodeLines::StatementLines(const std::string& canonicalPath) {
  // The set both sorts the lines and merges those that several blocks share.
  std::set<int32_t> lines;
  ForEachClassBlock(RootResource(), [&](const TCodeBlock* block) {
    const TBlockLines* b = Of(block);
    if (!b || b->path != canonicalPath) return;
    for (const auto& [offset, line] : b->statementAt) lines.insert(line);
  });
  return {lines.begin(), lines.end()};
}

int32_t TCodeLines::StatementLineFrom(const std::string& canonicalPath, int32_t line) {
  for (int32_t l : StatementLines(canonicalPath)) {
    if (l >= line) return l;
  }
  return 0;
}

void TCodeLines::Clear() {
  blocks_.clear();
  sources_.clear();
  // The remembered pointer leads into the map just emptied, so it has to go too.
  last_ = nullptr;
  lastLines_ = nullptr;
}

}  // namespace lumov
