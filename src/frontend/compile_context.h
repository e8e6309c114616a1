// The compile context handed to every generate operation of the parse-result
// classes, and the compile-error exception.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/vm/runtime_error.h"

namespace lumov {

class TNormalFunction;
class TProgWriter;
class TResource;
class TRTTI;

// Where a member chain being compiled stands.
enum class TChainState : uint8_t {
  kResourcePath = 0,  // the elements so far named a resource without a value cell
  kValueOnStack = 1,  // the value (or a reference) of the chain so far is on the stack
  kStart = 2,         // at the first element
  kAfterSuper = 3,    // the previous element was super
  kAfterThis = 4,     // the previous element was this; the receiver is on the stack
};

class TContext {
 public:
  TProgWriter* writer = nullptr;
  TResource* root = nullptr;
  TRTTI* cls = nullptr;
  TNormalFunction* method = nullptr;  // none while compiling the main program
  bool refMode = false;
  TChainState chain = TChainState::kStart;
  TResource* resolved = nullptr;
  int pass = 0;
  std::string resourceName;
  const char* sourceStart = nullptr;
  int32_t statementOffset = 0;
  std::vector<uint32_t>* breakList = nullptr;  // pending breaks of the innermost loop

  // Raises ECmpError with the class's name, ":", and text.
  [[noreturn]] void Fail(const std::string& text) const;
};

// A compile error: the message is the compiling class's name, ":", and the
// error text.
class ECmpError : public ERuntimeError {
 public:
  using ERuntimeError::ERuntimeError;
};

}  // namespace lumov
