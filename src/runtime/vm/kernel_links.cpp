#include "runtime/vm/kernel_links.h"

#include "runtime/vm/collector.h"
#include "runtime/vm/object.h"
#include "runtime/vm/pool_free_set.h"

namespace lumov {
namespace {

TKernelLinks defaultLinks;
TKernelLinks* installedLinks = nullptr;

}  // namespace

void TKernelLinks::MarkValue(const TValue& value) {
  lumov::MarkValue(value);
}

void TKernelLinks::HoldSpriteOwner(uint32_t owner) {
  if (TfObject* o = ValidatedObject(owner)) ++o->refcount;
}

void TKernelLinks::ReleaseSpriteOwner(uint32_t owner) {
  // An owner destroyed meanwhile (a stopped page, a collection) is left
  // alone; a live one never drops below 0 here, which frees nothing at once.
  TfObject* o = ValidatedObject(owner);
  if (o != nullptr && o->refcount > 0 && --o->refcount == 0) NoteBlockUnreferenced(owner);
}

TKernelLinks& KernelLinks() {
  return installedLinks != nullptr ? *installedLinks : defaultLinks;
}

void SetKernelLinks(TKernelLinks* links) {
  installedLinks = links;
}

}  // namespace lumov
