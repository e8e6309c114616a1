// Message boxes shown while the grammar texts are prepared (and by the
// fallback code generator of anonymous groups). The front end has no window of
// its own: they go through the kernel links, whose booted form shows a message
// box; until then the texts go to the console. Texts are kernel text (code
// page 932 bytes).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace lumov {

// Shows one message box.
void GrammarMessage(std::string_view text);

// "バグ発生:" in code page 932: the prefix of the grammar texts' fault reports.
const std::string& BugReportPrefix();

// Raised when a grammar cannot be prepared at all (no OnCreateList handler).
class EGrammarError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace lumov
