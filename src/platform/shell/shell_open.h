// Handing an address to the desktop: the system's web browser opened on it by
// xdg-open, or a source file to the author's editor, started directly with
// posix_spawn (no shell ever reads the address or the path), its standard
// input from /dev/null. Children that have ended are reaped on later calls.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumov {

// address is UTF-8 and must already be a well-formed absolute address (only
// printable ASCII, no blanks); anything else is refused. Answers whether
// xdg-open could be started.
bool OpenInBrowser(std::string_view address);

// The command that opens a source file at a line: the editor named by
// $VISUAL, else $EDITOR (its words split at blanks, then "+LINE" and the
// file), else the system's opener on the file (xdg-open FILE). editor is the
// value of the variable ("" when unset). Empty for a path that is not
// absolute.
std::vector<std::string> EditorCommand(std::string_view editor, std::string_view hostPath,
                                       int line);
// Starts EditorCommand with the environment's editor, without a shell;
// answers whether it could be started.
bool OpenInEditor(std::string_view hostPath, int line);

}  // namespace lumov
