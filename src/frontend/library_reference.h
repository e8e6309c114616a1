// The reference of the kernel script library for game authors: every class
// that the kernel resource file lists, in its order, with the doc comments of
// the class and of its public members (see class_doc.h), as one Markdown text.
// `lumov-dev doc` writes it; docs/library.md is its output.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frontend/class_doc.h"

namespace lumov {

// Reads KERNELDIR\resource.lumovres and the class sources it names (kernel
// paths). On failure answers nothing and says why in error.
std::vector<TClassDoc> ReadLibraryDocs(std::string_view kernelDir, std::string& error);

// The Markdown text (kernel text) of the reference.
std::string RenderLibraryReference(const std::vector<TClassDoc>& classes);

}  // namespace lumov
