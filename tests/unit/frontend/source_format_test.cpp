/*
 * Checks FormatClassSource by exact text: a table of class sources with the layout each one must
 * get, then sources that must come back byte for byte. The cases share no state, so a new layout
 * rule needs no more than a new row.
 */
#include "frontend/source_format.h"

#include <gtest/gtest.h>

namespace lumov::testing {
namespace {

struct TLayoutCase {
  const char* name;
  const char* source;
  // Compared byte for byte, line ends included. A source without a final line end gains one, while
  // the empty source stays empty.
  const char* laidOut;
};

TEST(SourceFormat, LaysStatementsBlocksAndOperatorsOutInTheLibrarysStyle) {
  const TLayoutCase cases[] = {
      {"one statement a line", "extends Object;x=1;y=2;", "extends Object;\nx = 1;\ny = 2;\n"},
      {"blocks", "function f(a,b){if(a){b++;}else{b--;}}",
       "function f(a, b) {\n  if (a) {\n    b++;\n  } else {\n    b--;\n  }\n}\n"},
      {"unary minus and not", "x=-1;y=a- -b;z=!c;w=f(-2,a-3);",
       "x = -1;\ny = a - -b;\nz = !c;\nw = f(-2, a - 3);\n"},
      {"for header", "for(i=0;i<n;i++)s+=i;", "for (i = 0; i < n; i++) s += i;\n"},
      {"member chains and new", "o = new  Thing ( 1 ) ;o . m( a ,b ).n();",
       "o = new Thing(1);\no.m(a, b).n();\n"},
      {"blank lines become one", "a=1;\n\n\n\nb=2;\n", "a = 1;\n\nb = 2;\n"},
      {"comments stay where they were", "// head\nx=1;   // one\n/* two */\ny=2;",
       "// head\nx = 1;  // one\n/* two */\ny = 2;\n"},
      {"a broken statement keeps its deeper line", "x = f(1,\n         2);\nif (a)\ny = 1;\n",
       "x = f(1,\n         2);\nif (a)\n    y = 1;\n"},
      {"else on the line of the statement", "if (a) x = 1; else x = 2;\n",
       "if (a) x = 1; else x = 2;\n"},
      {"CR LF stays CR LF", "a=1;\r\nb=2;\r\n", "a = 1;\r\nb = 2;\r\n"},
      {"two-byte text", "s = \"\x83\x58\x83\x52\x83\x41\" + t;",
       "s = \"\x83\x58\x83\x52\x83\x41\" + t;\n"},
      {"empty", "", ""},
  };
  for (const TLayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string once = FormatClassSource(c.source);
    EXPECT_EQ(once, c.laidOut);
    // Formatting laid-out text again must change nothing, so each expected text also has to be a
    // valid input that maps to itself.
    EXPECT_EQ(FormatClassSource(once), once);
  }
}

// The third source fails through a string that never closes: its opening quote belongs to no
// token, so even the x=1; after it stays without blanks.
TEST(SourceFormat, LeavesASourceWithBytesOutsideTheTokensAsItIs) {
  // "#" and "@" belong to no token; dropping them would lose them.
  for (const char* source : {"x=1; # note\n", "a=1;@\n", "s=\"open\nx=1;"}) {
    SCOPED_TRACE(source);
    EXPECT_EQ(FormatClassSource(source), source);
  }
}

}  // namespace
}  // namespace lumov::testing
