/*
 * Passes each message to one process-wide handler, which is never null: console printing takes its
 * place until another is set.
 */
#include "resources/message_port.h"

#include "runtime/console_port.h"

namespace lumov {
namespace {

void PrintToConsole(std::string_view text) {
  ConsolePrint(text);
}

TMessageHandler messageHandler = PrintToConsole;

}  // namespace

void SetMessageHandler(TMessageHandler handler) {
  messageHandler = handler ? handler : PrintToConsole;
}

void ShowMessage(std::string_view text) {
  messageHandler(text);
}

}  // namespace lumov
