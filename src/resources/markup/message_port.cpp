#include "resources/markup/message_port.h"

#include "runtime/vm/console_port.h"

namespace lumov {
namespace {

// By default a message goes to the console's message box.
void ShowInMessageBox(std::string_view text) {
  ShowError(text, true);
}

TMessageHandler messageHandler = ShowInMessageBox;

}  // namespace

void SetMessageHandler(TMessageHandler handler) {
  messageHandler = handler ? handler : ShowInMessageBox;
}

void ShowMessage(std::string_view text) {
  messageHandler(text);
}

}  // namespace lumov
