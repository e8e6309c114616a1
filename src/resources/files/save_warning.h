// The warning given when a file a game writes cannot be saved.
#pragma once

#include <string_view>

namespace lumov {

// "warning: PATH cannot be saved (the disk is full or cannot be written); the
// old file is kept." on the console; the path is left out when empty.
void WarnNotSaved(std::string_view kernelPath);

}  // namespace lumov
