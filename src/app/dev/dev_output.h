// How lumov-dev's commands write kernel text: as UTF-8 lines. Script prints
// go to standard output; errors (message boxes) and warnings to standard
// error; the other console lines (boot, "Compiling ...") only with -v.
#pragma once

#include <cstdio>
#include <string_view>

namespace lumov {

void WriteKernelLine(FILE* out, std::string_view kernelText);
void PrintToStdout(std::string_view text);
void LineToStderr(std::string_view text);
// Installs the routing above; verbose: console lines to standard error.
void SplitConsoleOutput(bool verbose);

}  // namespace lumov
