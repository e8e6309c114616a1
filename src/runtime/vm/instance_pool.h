// Allocation of script objects from their class's pool of blocks.
#pragma once

#include "runtime/vm/object.h"

namespace lumov {

class TFunction;
class TScriptClass;

// A new object of the class with count 0 and every field undefined with its
// own name. Reuses the first block whose count is 0 or less (destroying an
// unreferenced object first). Raises when the class is not compiled.
TfObject* NewInstance(TScriptClass* cls);

// The pool block NewInstance(cls) takes next (the first whose count is 0 or
// less), or nullptr when it would allocate a new one. Only for a compiled
// class whose instance size is known.
TfObject* NextFreeBlock(TScriptClass* cls);

// Makes an unreferenced object (count 0) of cls new again in its own block,
// as NewInstance leaves a new object, for a caller that has just done what
// destroying it would do by other means.
void RenewInstance(TScriptClass* cls, TfObject* object);

// True when destructors run the ordinary way (no collection in progress has
// put its own runner in place).
bool DefaultDestructorRunner();

// Runs the destructor, releases the fields, and frees the block.
void DestroyInstance(TfObject* object);

// How a destructor is run: by default a process calling the destructor on the
// object, one slice of 123456 steps; nullptr restores the default.
using TDestructorRunner = void (*)(TfObject* object, TFunction* destructor);
void SetDestructorRunner(TDestructorRunner runner);

}  // namespace lumov
