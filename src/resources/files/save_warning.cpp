/*
 * Builds the console warning for a failed save from the path in its host form, or from "a file"
 * when the path is empty.
 */
#include "resources/files/save_warning.h"

#include <string>

#include "platform/fs/host_fs.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/console_port.h"

namespace lumov {

void WarnNotSaved(std::string_view kernelPath) {
  std::string what = kernelPath.empty() ? std::string("a file") : HostPathText(kernelPath);
  ConsoleWarning(CatalogueText("warning: ") + what +
                 " cannot be saved (the disk is full or cannot be written); the old file is "
                 "kept.");
}

}  // namespace lumov
