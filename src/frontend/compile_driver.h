// The compile driver: tokenizes, parses and generates one class into its
// TRTTI, reporting syntax and compile errors at their source positions.
#pragma once

#include <string>

namespace lumov {

class TRTTI;

// 0 on success or when compilation was skipped (the superclass is not compiled
// yet), 1 on failure (the class's failed flag is then set). With report on,
// errors go to the error display (a message box with the position).
int CompileClass(TRTTI& cls, const std::string& source, bool report);
// The same without the class file cache: neither read nor written. For a
// source that lives only in memory.
int CompileClassWithoutCache(TRTTI& cls, const std::string& source, bool report);

// Where a failed compilation stopped, for tools: the error text and the source
// offset of the last one.
struct TCompileErrorInfo {
  std::string message;
  int32_t offset = 0;
};
const TCompileErrorInfo& LastCompileError();

// Installs CompileClass as the class compiler of the resource tree.
void InstallClassCompiler();

// The text of a syntax error in the class source at path (a kernel path):
// "Syntax Error" with the file's host path glued on, as the original texts
// have it; readable texts leave the name out, since the report shows the
// place in front.
std::string SyntaxErrorText(const std::string& path);

}  // namespace lumov
