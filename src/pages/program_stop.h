// Stopping the running page: its sprites, its root process and a full
// collection; before another project opens, also every script reference the
// resource tree holds.
#pragma once

namespace lumov {

// Destroys the draw list and the root process, then collects memory (a
// checking collection, then a normal one).
void StopProgram();
// StopProgram, then every script reference the tree holds is forgotten.
void StopAll();

}  // namespace lumov
