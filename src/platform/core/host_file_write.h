// Writing a whole host file, for the developer tools that make files.
#pragma once

#include <string>
#include <string_view>

namespace lumov {

// Creates or replaces the file; false when it cannot be written completely.
bool WriteHostFile(const std::string& hostPath, std::string_view bytes);

}  // namespace lumov
