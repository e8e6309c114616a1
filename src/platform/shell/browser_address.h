// The check every browser opener makes before it hands an address on.
#pragma once

#include <string_view>

namespace lumov {

// Whether the address can go to a browser: not empty, not starting with "-"
// (which a program would read as an option), only printable ASCII and no
// blanks.
bool IsOpenableAddress(std::string_view address);

}  // namespace lumov
