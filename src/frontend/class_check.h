// Compiling a class's new source on trial, without touching the class that
// runs: the source is parsed and its code generated into a scratch class of
// the same name. Errors are reported as a compilation reports them (the
// position as FILE:LINE:COLUMN, on the error display).
#pragma once

#include <string>

namespace lumov {

// Answers whether the source would compile; path names the source file.
bool CheckClassSource(const std::string& name, const std::string& path, const std::string& source,
                      bool report);

}  // namespace lumov
