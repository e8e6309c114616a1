// The --log output: every console line (and every message-box text, marked as
// such) as UTF-8, to a file or to standard output ("-").
#pragma once

#include <string>
#include <string_view>

namespace lumov {

// Opens the log; returns false with a reason when the file cannot be created.
bool OpenLogOutput(const std::string& path, std::string& error);
void CloseLogOutput();
bool LogOutputOpen();
// The log is standard output ("-").
bool LogOutputIsStdout();

// Writes one line of kernel text (CP932), converted to UTF-8.
void WriteLogLine(std::string_view text);

}  // namespace lumov
