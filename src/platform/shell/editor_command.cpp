// The editor command of the error panel: the same on the desktop and in the
// browser build (which cannot start it).
#include "platform/shell/shell_open.h"

namespace lumov {

std::vector<std::string> EditorCommand(std::string_view editor, std::string_view hostPath,
                                       int line) {
  if (hostPath.empty() || hostPath[0] != '/') return {};
  std::vector<std::string> words;
  for (size_t at = 0; at < editor.size();) {
    size_t end = editor.find_first_of(" \t", at);
    if (end == std::string_view::npos) end = editor.size();
    if (end > at) words.emplace_back(editor.substr(at, end - at));
    at = end + 1;
  }
  if (words.empty()) return {"xdg-open", std::string(hostPath)};
  words.push_back("+" + std::to_string(line > 0 ? line : 1));
  words.emplace_back(hostPath);
  return words;
}

}  // namespace lumov
