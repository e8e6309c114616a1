/*
 * Forwards messages to the kernel links unconverted; only the prefix is encoded here.
 */
#include "frontend/grammar_messages.h"

#include "platform/core/text_codec.h"
#include "runtime/vm/kernel_links.h"

namespace lumov {
namespace {}  // namespace

void GrammarMessage(std::string_view text) {
  KernelLinks().GrammarMessage(text);
}

const std::string& BugReportPrefix() {
  // Converted once, on the first call.
  static const std::string prefix = Utf8ToCp932("バグ発生:");
  return prefix;
}

}  // namespace lumov
