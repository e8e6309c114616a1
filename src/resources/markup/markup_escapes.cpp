// The attribute-value escapes shared by every writer and the element reader.
#include "resources/markup/markup.h"

namespace lumov {
namespace {

// Builds the result in a second string, so text put in by to is not searched again in the same
// call. from must not be empty, since pos would then never advance.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  std::string out;
  size_t pos = 0;
  for (size_t hit; (hit = text.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
    out.append(text, pos, hit - pos);
    out.append(to);
  }
  // Still 0 only when nothing matched; text then stays as it is.
  if (pos == 0) return;
  out.append(text, pos, std::string::npos);
  text = std::move(out);
}

}  // namespace

std::string EscapeValue(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '%':
        out += "%25";
        break;
      case '"':
        out += "%22";
        break;
      case '<':
        out += "%3c";
        break;
      case '>':
        out += "%3e";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

std::string UnescapeValue(std::string_view text) {
  std::string out(text);
  if (out.find('%') == std::string::npos) return out;
  ReplaceAll(out, "%3c", "<");
  ReplaceAll(out, "%3e", ">");
  ReplaceAll(out, "%22", "\"");
  // This pass must come last: "%253c" becomes the literal text "%3c" here, while an earlier pass
  // would let it turn into "<".
  ReplaceAll(out, "%25", "%");
  return out;
}

}  // namespace lumov
