/*
 * Strips each line's CR, decodes it to UTF-8 and matches it against the directives from the first
 * column on, so an indented directive counts as ordinary text.
 */
#include "integration/script_expectations.h"

#include <sstream>
#include <string_view>

#include "platform/core/text_codec.h"

namespace lumov::testing {

std::optional<TScriptExpectations> ReadScriptExpectations(const std::string& cp932Text) {
  TScriptExpectations e;
  bool any = false;
  std::istringstream in(cp932Text);
  for (std::string raw; std::getline(in, raw);) {
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string line = Cp932ToUtf8(raw);
    std::string_view v = line;
    auto take = [&](std::string_view directive) {
      if (!v.starts_with(directive)) return false;
      v.remove_prefix(directive.size());
      return true;
    };
    // The branch below needs the blank after the colon, so without this case a bare directive
    // would be dropped.
    if (v == "// expect:") {
      e.out += "\n";
    } else if (take("// expect: ")) {
      e.out += std::string(v) + "\n";
    } else if (take("// expect-exit: ")) {
      // A later directive replaces an earlier one; text that starts with no number makes stoi
      // throw.
      e.exitCode = std::stoi(std::string(v));
    } else if (take("// expect-message: ")) {
      e.messages.emplace_back(v);
    } else if (take("// expect-message-containing: ")) {
      e.messagesContaining.emplace_back(v);
    } else {
      continue;
    }
    any = true;
  }
  if (!any) return std::nullopt;
  return e;
}

}  // namespace lumov::testing
