/*
 * Sends console text to one log at a time, a file or standard output, held in two file-level
 * variables. Opening closes the log before it, and lines written while none is open are dropped.
 */
#include "host/log_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/core/text_codec.h"

namespace lumov {
namespace {

FILE* logFile = nullptr;
bool logIsStdout = false;

}  // namespace

bool OpenLogOutput(const std::string& path, std::string& error) {
  CloseLogOutput();
  if (path == "-") {
    logFile = stdout;
    logIsStdout = true;
    return true;
  }
  logFile = std::fopen(path.c_str(), "w");
  if (!logFile) {
    error = "cannot open log file " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void CloseLogOutput() {
  // Standard output belongs to the process, so it is flushed but left open.
  if (logFile && !logIsStdout) std::fclose(logFile);
  if (logFile && logIsStdout) std::fflush(stdout);
  logFile = nullptr;
  logIsStdout = false;
}

bool LogOutputIsStdout() {
  return logFile != nullptr && logIsStdout;
}

bool LogOutputOpen() {
  return logFile != nullptr;
}

void WriteLogLine(std::string_view text) {
  if (!logFile) return;
  std::string line = Cp932ToUtf8(text);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), logFile);
  // Flushed per line, so what was logged survives a crash of the program.
  std::fflush(logFile);
}

}  // namespace lumov
