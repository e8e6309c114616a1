// The natives that read and write files in the page's files folder: the
// FileReader and FileWriter classes, and fileExists, moveFile and deleteFile of
// classes.lang.Object. Every name goes through SandboxPath (file_sandbox.h).
#pragma once

#include "runtime/vm/native_table.h"

namespace lumov {

// FileReader and FileWriter (registration row 26).
const TNativeGroup& FileNatives();
// fileExists, moveFile, deleteFile of classes.lang.Object (part of row 2).
const TNativeGroup& FileObjectNatives();

}  // namespace lumov
