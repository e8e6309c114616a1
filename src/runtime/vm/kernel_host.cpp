/*
 * Keeps one unsynchronised, process-wide pointer to the current host and falls back to a static
 * headless host while it is null.
 */
#include "runtime/vm/kernel_host.h"

#include <cstdio>

#include "platform/core/text_codec.h"
#include "runtime/vm/console_port.h"

namespace lumov {
namespace {

TKernelHost headlessHost;
TKernelHost* installedHost = nullptr;

}  // namespace

void TKernelHost::ConsoleLine(std::string_view text) {
  std::string line = Cp932ToUtf8(text);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void TKernelHost::ResourceMessage(std::string_view text) {
  ShowError(text, true);
}

TKernelHost& KernelHost() {
  return installedHost != nullptr ? *installedHost : headlessHost;
}

void SetKernelHost(TKernelHost* host) {
  installedHost = host;
}

// The initialiser reads the old pointer before the body replaces it, possibly null, so nested
// scopes must end in reverse order.
TKernelHostScope::TKernelHostScope(TKernelHost& host) : saved_(installedHost) {
  installedHost = &host;
}

TKernelHostScope::~TKernelHostScope() {
  installedHost = saved_;
}

}  // namespace lumov
