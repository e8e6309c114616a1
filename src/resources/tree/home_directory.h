// The home folder: the folder of the executable (or --home), as a kernel path.
// Every kernel path (Kernel\..., Temp\..., Usr\...) is resolved against it.
#pragma once

#include <string>
#include <string_view>

namespace lumov {

const std::string& HomeDirectory();
void SetHomeDirectory(std::string_view kernelPath);

}  // namespace lumov
