/*
 * Interns names through a hash map from the folded spelling to an id and a vector from the id back
 * to the spelling. An id is the vector's index, so the two grow together and nothing is removed.
 */
#include "runtime/vm/symbols.h"

#include <unordered_map>
#include <vector>

#include "platform/core/ascii_case.h"

namespace lumov {
namespace {

struct TSymbolTable {
  std::unordered_map<std::string, int32_t> ids;  // folded name -> id
  std::vector<std::string> names;                // id -> name as first met

  TSymbolTable() {
    // These take ids 0 to 3, so their order must match the constants in sym.
    for (const char* name : {"_body", "gc_mark", "_generator", "_errorHook"}) {
      ids.emplace(AsciiLower(name), static_cast<int32_t>(names.size()));
      names.emplace_back(name);
    }
  }
};

TSymbolTable& Table() {
  // Never destroyed: names are read until the very end of the program.
  static auto* table = new TSymbolTable();
  return *table;
}

}  // namespace

int32_t InternSymbol(std::string_view name) {
  TSymbolTable& t = Table();
  auto [it, added] = t.ids.try_emplace(AsciiLower(name), static_cast<int32_t>(t.names.size()));
  if (added) t.names.emplace_back(name);
  return it->second;
}

int32_t FindSymbol(std::string_view name) {
  TSymbolTable& t = Table();
  auto it = t.ids.find(AsciiLower(name));
  return it == t.ids.end() ? -1 : it->second;
}

// The reference points into a vector, so interning a new name may invalidate it.
const std::string& SymbolName(int32_t id) {
  static const std::string empty;
  TSymbolTable& t = Table();
  if (id < 0 || static_cast<size_t>(id) >= t.names.size()) return empty;
  return t.names[id];
}

int32_t SymbolCount() {
  return static_cast<int32_t>(Table().names.size());
}

}  // namespace lumov
