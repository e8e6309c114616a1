/*
 * Lets lower layers of the kernel call upward through one stateless object that InstallKernelLinks
 * registers. Its members forward to the draw list, the regular expressions, the error display or
 * the resource tree, and those that need the tree fail softly when there is none.
 */
#include "host/kernel_links.h"

#include "frontend/error_report.h"
#include "graphics/frame_draw_list.h"
#include "platform/regex/regexp.h"
#include "resources/classes/class_resource.h"
#include "resources/tree/resource.h"

namespace lumov {
namespace {

// Holds no state: every member reaches the kernel's own parts.
TBootedKernelLinks bootedLinks;

}  // namespace

void TBootedKernelLinks::MarkExtraRoots() {
  MarkDrawListOwners();
}

std::optional<std::vector<std::string>> TBootedKernelLinks::SplitByPattern(std::string_view pattern,
                                                                           std::string_view text,
                                                                           int32_t limit) {
  TBRegExp2 regexp;
  return regexp.Split(pattern, text, limit);
}

// The snippet that wraps a host list into an Array: the list travels in $_1,
// the Array comes back in $_2.
bool TBootedKernelLinks::WrapListInArray(THostHandle list, TValue& result) {
  TResource* root = RootResource();
  TResource* in = root ? root->Lookup("$_1") : nullptr;
  TResource* out = root ? root->Lookup("$_2") : nullptr;
  // Both globals need a cell before anything is written, so a failure here leaves them as they
  // were.
  if (!in || !out || !in->ValueRef() || !out->ValueRef()) return false;
  SetNative(*in->ValueRef(), list);
  // A nonzero answer means the snippet failed; result is then left unchanged.
  if (Evaluate("$_2=new Array();$_2._setBody($_1);") != 0) return false;
  result = *out->ValueRef();
  return true;
}

std::string TBootedKernelLinks::ClassSourcePath(const std::string& dottedName) {
  TResource* root = RootResource();
  // The cast also filters by kind: a name that leads to something other than a class gives an
  // empty path, like an unknown name.
  auto* cls = root ? dynamic_cast<TRTTI*>(root->Lookup(dottedName)) : nullptr;
  return cls ? cls->Src() : std::string();
}

std::string TBootedKernelLinks::ErrorReport(std::string_view text, const TTraceList& trace) {
  return FormatErrorReport(text, trace);
}

void TBootedKernelLinks::GrammarMessage(std::string_view text) {
  ShowError(text, true);
}

void InstallKernelLinks() {
  // The links are kept by address, which stays valid because bootedLinks has static storage.
  SetKernelLinks(&bootedLinks);
}

}  // namespace lumov
