// A run-time error: the interpreter catches it, shows the message and ends the
// offending process. The message is kernel text (CP932), usually built from
// catalogue pieces and names.
#pragma once

#include <exception>
#include <string>

namespace lumov {

class ERuntimeError : public std::exception {
 public:
  explicit ERuntimeError(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const { return message_; }

 private:
  std::string message_;
};

[[noreturn]] void RaiseRuntimeError(std::string message);

}  // namespace lumov
