// Record files: files that begin with the 96-byte accessible-file header and
// then hold whatever bytes and integers a script wrote, read and written
// through the ResourceReader and ResourceWriter classes.
//
// The file name comes from the script object itself: before _n_init the
// script stores its reader in $_tmp_rrdr (its writer in $_tmp_rwrt), and the
// kernel asks that object's getURL(). The file must lie inside the current
// page's folder (file_sandbox.h).
#pragma once

#include <string_view>

#include "runtime/vm/native_table.h"

namespace lumov {

// The header: three lines of 30 characters, each followed by CR LF.
inline constexpr std::string_view kAccessibleFileHeader =
    "LUMOV_ACCESSIBLE_FILE_0001____\r\n"
    "READABLE_WRITEABLE____________\r\n"
    "MEMORYCARD_0001_______________\r\n";
static_assert(kAccessibleFileHeader.size() == 96);

// True when the first bytes of a file mark it as accessible.
bool IsAccessibleHeader(std::string_view firstBytes);

// ResourceReader and ResourceWriter (registration row 15).
const TNativeGroup& ResourceStreamNatives();

}  // namespace lumov
