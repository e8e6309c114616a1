/*
 * Sends console lines to one replaceable handler, which starts out as a writer to standard error,
 * so printing works before the host installs its own.
 */
#include "runtime/console_port.h"

#include <cstdio>
#include <string>

#include "platform/core/text_codec.h"

namespace lumov {
namespace {

void PrintToStandardError(std::string_view text) {
  std::string line = Cp932ToUtf8(text);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
}

TConsoleHandler consoleHandler = PrintToStandardError;

}  // namespace

void SetConsoleHandler(TConsoleHandler handler) {
  // Null is swapped for the default here, so ConsolePrint can call the handler untested.
  consoleHandler = handler ? handler : PrintToStandardError;
}

void ConsolePrint(std::string_view text) { consoleHandler(text); }

}  // namespace lumov
