// The global symbol table: field and method names as small integers, numbered
// 0, 1, 2 ... in order of first use in the run. Names compare without regard
// to ASCII case; the first spelling met is the one kept.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lumov {

int32_t InternSymbol(std::string_view name);
// The name of an id; empty when no name has it.
const std::string& SymbolName(int32_t id);
// The id of a name already in the table, -1 when it is not.
int32_t FindSymbol(std::string_view name);
int32_t SymbolCount();

// Entered first, in this order, before any class is loaded.
namespace sym {
constexpr int32_t kBody = 0;       // "_body"
constexpr int32_t kGcMark = 1;     // "gc_mark"
constexpr int32_t kGenerator = 2;  // "_generator"
constexpr int32_t kErrorHook = 3;  // "_errorHook"
}  // namespace sym

}  // namespace lumov
