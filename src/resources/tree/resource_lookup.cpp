// Dotted-path lookup, with the root's rules for class short names and `$`
// globals.
#include "resources/markup/markup.h"
#include "resources/tree/resource.h"

namespace lumov {
namespace {

// A name no child of the root bears: a class short name, else a `$` global of
// usrglobal, made there when it is missing.
TResource* LookupAtRoot(TResource& root, std::string_view name) {
  if (TResource* found = KernelLinks().AliasLookup(name)) return found;
  if (name.empty() || name[0] != '$') return nullptr;
  TResource* globals = root.FindChild("usrglobal");
  if (!globals) return nullptr;
  if (TResource* found = globals->FindChild(name)) return found;
  TSGML element("globalvalue");
  element.SetAttr("name", name);
  return globals->Add(CreateFromElement(element, ResourceBaseDir()));
}

}  // namespace

TResource* TResource::Lookup(std::string_view path) {
  TResource* at = this;
  while (true) {
    if (path.empty()) return at;
    size_t dot = path.find('.');
    std::string_view first = path.substr(0, dot);
    TResource* child = at->FindChild(first);
    if (dot == std::string_view::npos) {
      if (!child && at == RootResource()) return LookupAtRoot(*at, first);
      return child;
    }
    if (!child) return nullptr;
    at = child;
    path = path.substr(dot + 1);
  }
}

}  // namespace lumov
