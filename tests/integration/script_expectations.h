// What a `.lumov` fixture expects of its own run, written in the fixture as
// comment lines (code page 932, like the rest of the file):
//
//   // expect: TEXT                  the next line of standard output
//   // expect-exit: N                the exit code (0 when absent)
//   // expect-message: TEXT          the messages on standard error after
//                                    boot are exactly these lines, in order
//   // expect-message-containing: T  some message line contains T (then the
//                                    messages are not compared line by line)
//
// "// expect:" with nothing after it is an empty line of output; everything
// after "// expect: " belongs to the line, trailing blanks included.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lumov::testing {

struct TScriptExpectations {
  std::string out;  // UTF-8, as the program prints it
  int exitCode = 0;
  std::vector<std::string> messages;
  std::vector<std::string> messagesContaining;
};

// nullopt when the text carries no expectation at all.
std::optional<TScriptExpectations> ReadScriptExpectations(const std::string& cp932Text);

}  // namespace lumov::testing
