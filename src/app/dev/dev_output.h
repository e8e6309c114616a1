// How lumov-dev's commands write kernel text: as UTF-8 lines, prints to
// standard output and every other console line to standard error.
#pragma once

#include <cstdio>
#include <string_view>

namespace lumov {

void WriteKernelLine(FILE* out, std::string_view kernelText);
void PrintToStdout(std::string_view text);
void LineToStderr(std::string_view text);
// Console lines to standard error, script prints to standard output.
void SplitConsoleOutput();

}  // namespace lumov
