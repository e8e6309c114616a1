// The command that opens a source file at a line from the error panel: the
// author's editor with "+LINE", or the system's opener, never a shell line.
#include <gtest/gtest.h>

#include "platform/shell/shell_open.h"

namespace lumov {
namespace {

TEST(EditorCommand, NamesTheEditorItsLineAndTheFileAsSeparateWords) {
  using V = std::vector<std::string>;
  struct TCase {
    const char* editor;
    const char* path;
    int line;
    V command;
  };
  const TCase cases[] = {
      {"vim", "/g/Ship.lumov", 9, V{"vim", "+9", "/g/Ship.lumov"}},
      {"emacsclient -n", "/g/a b.lumov", 3, V{"emacsclient", "-n", "+3", "/g/a b.lumov"}},
      // A path with shell characters is one word: nothing reads it as a line.
      {"nano", "/g/x;rm -rf ~.lumov", 1, V{"nano", "+1", "/g/x;rm -rf ~.lumov"}},
      {"", "/g/Ship.lumov", 9, V{"xdg-open", "/g/Ship.lumov"}},
      {"  ", "/g/Ship.lumov", 0, V{"xdg-open", "/g/Ship.lumov"}},
      {"vim", "relative.lumov", 2, V{}},
      {"vim", "-rf", 2, V{}},
      {"vim", "/g/Ship.lumov", 0, V{"vim", "+1", "/g/Ship.lumov"}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(EditorCommand(c.editor, c.path, c.line), c.command) << c.editor << " " << c.path;
  }
}

}  // namespace
}  // namespace lumov
