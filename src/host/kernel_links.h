// The kernel links of a booted kernel: the one implementation of the calls
// from the kernel's lower layers up to the layers above them, installed by
// the boot (InstallKernelHooks).
#pragma once

#include "frontend/snippet_eval.h"

namespace lumov {

class TBootedKernelLinks final : public TSnippetLinks {
 public:
  // The owners of the draw list's sprites.
  void MarkExtraRoots() override;
  // Split through the regular-expression layer.
  std::optional<std::vector<std::string>> SplitByPattern(std::string_view pattern,
                                                         std::string_view text,
                                                         int32_t limit) override;
  // A snippet wraps the list into an Array.
  bool WrapListInArray(THostHandle list, TValue& result) override;
  // The class resource's source file.
  std::string ClassSourcePath(const std::string& dottedName) override;
  // The front end's error report.
  std::string ErrorReport(std::string_view text, const TTraceList& trace) override;
  // A message box.
  void GrammarMessage(std::string_view text) override;
};

// Installs the booted kernel's links.
void InstallKernelLinks();

}  // namespace lumov
