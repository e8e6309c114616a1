/*
 * Converts literals to CP932 on first use and wraps messages in a thrown ERuntimeError.
 */
#include "runtime/vm/kernel_text.h"

#include <unordered_map>

#include "platform/core/text_codec.h"
#include "runtime/vm/runtime_error.h"

namespace lumov {

const std::string& KernelText(const char* utf8) {
  static std::unordered_map<const char*, std::string> cache;
  auto it = cache.find(utf8);
  // Growing the map moves no element, so references handed out earlier stay valid.
  if (it == cache.end()) it = cache.emplace(utf8, Utf8ToCp932(utf8)).first;
  return it->second;
}

void RaiseRuntimeError(std::string message) {
  throw ERuntimeError(std::move(message));
}

}  // namespace lumov
