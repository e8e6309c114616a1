/*
 * Passes each message to one process-wide handler pointer, read at every call, so replacing the
 * handler affects only later messages.
 */
#include "frontend/grammar_messages.h"

#include "platform/core/text_codec.h"
#include "runtime/vm/console_port.h"

namespace lumov {
namespace {

TGrammarMessageHandler messageHandler = nullptr;

}  // namespace

void SetGrammarMessageHandler(TGrammarMessageHandler handler) {
  messageHandler = handler;
}

void GrammarMessage(std::string_view text) {
  if (messageHandler) {
    messageHandler(text);
  } else {
    ConsolePrint(text);
  }
}

const std::string& BugReportPrefix() {
  // Converted once, on the first call; later calls return the same string.
  static const std::string prefix = Utf8ToCp932("バグ発生:");
  return prefix;
}

}  // namespace lumov
