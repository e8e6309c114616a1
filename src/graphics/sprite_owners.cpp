// Sprites hold a counted reference to their owner while they live, so the
// owner's block is not handed to a new object before the draw list lets the
// sprite go, and the hit test never reports a freed object. Owners come in as
// plain handles: each is checked against the live pool blocks before its
// count is touched.
#include "graphics/graphics_natives.h"
#include "graphics/sprite.h"
#include "runtime/vm/object.h"
#include "runtime/vm/pool_free_set.h"

namespace lumov {
namespace {

void AddOwnerRef(TSpriteOwner owner) {
  if (TfObject* o = ValidatedObject(owner)) ++o->refcount;
}

void ReleaseOwner(TSpriteOwner owner) {
  // An owner destroyed meanwhile (a stopped page, a collection) is left
  // alone; a live one never drops below 0 here, which frees nothing at once.
  TfObject* o = ValidatedObject(owner);
  if (o != nullptr && o->refcount > 0 && --o->refcount == 0) NoteBlockUnreferenced(owner);
}

}  // namespace

void InstallSpriteOwnerCounting() {
  SetSpriteOwnerHooks({AddOwnerRef, ReleaseOwner});
}

}  // namespace lumov
