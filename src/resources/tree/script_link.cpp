// The resource tree's calls up to the layers above it.
#include "resources/tree/script_link.h"

namespace lumov {

bool EvaluateSnippet(std::string_view snippet) {
  TKernelLinks& links = KernelLinks();
  if (!links.RunsSnippets()) return false;
  links.RunSnippet(snippet);
  return true;
}

void MarkScriptValue(const TValue& value) {
  KernelLinks().MarkValue(value);
}

}  // namespace lumov
