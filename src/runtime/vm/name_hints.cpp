/*
 * Each hint function gathers the names known to a class chain, a field list or the symbol table,
 * lets NearestName pick one, and passes it through DidYouMean and NoteLine. An empty string means
 * "no hint" at every stage, so callers need no special case. The hint functions test ReadableTexts
 * before gathering, which spares the search when NoteLine would drop its result anyway.
 */
#include "runtime/vm/name_hints.h"

#include <algorithm>

#include "platform/core/ascii_case.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/function.h"
#include "runtime/vm/script_class.h"
#include "runtime/vm/symbols.h"

namespace lumov {

bool OneEditApart(std::string_view a, std::string_view b) {
  std::string x = AsciiLower(a), y = AsciiLower(b);
  if (x == y) return false;
  if (x.size() > y.size()) std::swap(x, y);
  if (y.size() - x.size() > 1) return false;
  size_t i = 0;
  while (i < x.size() && x[i] == y[i]) ++i;
  // The strings differ and i is the first mismatch, so with equal lengths i + 1 is at most the
  // size and compare cannot throw. For "scroe" and "score" i is 2: "ro" mirrors "or" and the rest
  // "e" matches.
  if (x.size() == y.size()) {
    // One letter changed, or two neighbours swapped.
    if (x.compare(i + 1, std::string::npos, y, i + 1, std::string::npos) == 0) return true;
    return i + 1 < x.size() && x[i] == y[i + 1] && x[i + 1] == y[i] &&
           x.compare(i + 2, std::string::npos, y, i + 2, std::string::npos) == 0;
  }
  // One letter added to the shorter.
  return x.compare(i, std::string::npos, y, i + 1, std::string::npos) == 0;
}

std::string NearestName(std::string_view name, const std::vector<std::string>& candidates) {
  std::string found;
  for (const std::string& candidate : candidates) {
    if (!OneEditApart(name, candidate)) continue;
    // A second, different match makes the guess ambiguous. Repeats that differ only in case do
    // not, so an overridden method gathered twice still gives a hint.
    if (!found.empty() && AsciiLower(found) != AsciiLower(candidate)) return {};
    if (found.empty()) found = candidate;  // the first spelling met
  }
  return found;
}

std::string NoteLine(const std::string& text) {
  if (text.empty() || !ReadableTexts()) return {};
  return "\n" + CatalogueText("note: ") + text;
}

std::string DidYouMean(const std::string& suggestion) {
  if (suggestion.empty()) return {};
  return NoteLine(CatalogueText("did you mean ") + suggestion + CatalogueText("?"));
}

std::string MethodNameHint(const TScriptClass* cls, std::string_view name) {
  if (!cls || !ReadableTexts()) return {};
  std::vector<std::string> names;
  // A class chain that loops cannot hang the search.
  int depth = 0;
  for (const TScriptClass* c = cls; c && depth < 256; c = c->superclass, ++depth) {
    for (const TFunction* f : c->methods) {
      if (f) names.push_back(f->GetName());
    }
  }
  return DidYouMean(NearestName(name, names));
}

std::string FieldNameHint(const TScriptClass* cls, std::string_view name) {
  if (!cls || !ReadableTexts()) return {};
  std::vector<std::string> names;
  for (const TFieldEntry& f : cls->fields) names.push_back(SymbolName(f.symbol));
  return DidYouMean(NearestName(name, names));
}

std::string GlobalNameHint(std::string_view name) {
  if (name.empty() || name[0] != '$' || !ReadableTexts()) return {};
  std::vector<std::string> names;
  for (int32_t id = 0; id < SymbolCount(); ++id) {
    const std::string& symbol = SymbolName(id);
    // The symbol table also holds names without "$", which are no candidates here.
    if (!symbol.empty() && symbol[0] == '$') names.push_back(symbol);
  }
  return DidYouMean(NearestName(name, names));
}

}  // namespace lumov
