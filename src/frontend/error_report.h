// The error report a person reads: an error text with the place it happened,
// the source line with a caret under the column and, for an error of a
// running process, its call stack one frame a line, innermost first:
//
//   /home/a/game/Ship.lumov:12:5: MethodaddScor is not defined.
//       $hud.addScor(1);
//       ^
//     at Ship.hit (/home/a/game/Ship.lumov:12)
//     at Ship.action (/home/a/game/Ship.lumov:30)
//
// Paths are host paths; the text stays kernel text.
#pragma once

#include <string>
#include <string_view>

#include "runtime/vm/console_port.h"

namespace lumov {

// The report for text and trace; the text alone when the trace is empty.
std::string FormatErrorReport(std::string_view text, const TTraceList& trace);

// "FILE:LINE:COLUMN" of an offset in a class source file (a kernel path),
// with the source line and its caret line; false when the file cannot be
// read (the position is then "FILE").
struct TErrorPlace {
  std::string position;
  std::string lineText;
  std::string caret;
  int32_t line = 0;
};
bool DescribeSourcePlace(const std::string& kernelPath, int32_t offset, TErrorPlace& place);

}  // namespace lumov
