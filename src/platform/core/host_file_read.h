// Reading a whole host file, for the few start-up files read before the
// resource layer is up.
#pragma once

#include <optional>
#include <string>

namespace lumov {

std::optional<std::string> ReadHostFile(const std::string& hostPath);

}  // namespace lumov
