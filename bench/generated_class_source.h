// A generated class source for the front-end benchmarks, written the way
// kernel classes are: methods with local variables, loops, conditions, calls
// nested a few levels, strings and comments.
#pragma once

#include <string>

struct TGeneratedClassNames {
  std::string superclass;  // the extends clause
  std::string newClass;    // the class made with new
  std::string isClass;     // the class tested with is
  std::string clipSpeed;   // the third argument of the nested call
};

inline std::string GeneratedClassSource(size_t targetBytes, const TGeneratedClassNames& names) {
  std::string s = "extends " + names.superclass + ";\n// A generated character class.\n";
  for (int m = 0; s.size() < targetBytes; ++m) {
    const std::string n = std::to_string(m);
    s += "/* Method " + n + ": moves, draws and counts. */\n";
    s += "function step" + n + "(dx, dy, count) {\n";
    s += "  var i, total, name;\n";
    s += "  total = 0;\n";
    s += "  for (i = 0; i < count; i++) {\n";
    s += "    x += dx * speed" + n + " - dy / 2;\n";
    s += "    if (x > $screenWidth || x < 0) { dx = -dx; total = total + 1; }\n";
    s += "    else total = total + scr.sprite.clip(x, y + dy, " + names.clipSpeed + ");\n";
    s += "  }\n";
    s += "  while (total > 100) { total = total - 100; if (total == 7) break; }\n";
    s += "  name = \"step\" + " + n + " + \".done\";  // label\n";
    s += "  for (e in children" + n + ") e.notify(name, total, new " + names.newClass + "());\n";
    s += "  p = a.b(c.d(e.f(1, 2), 3.5), \"text\") is " + names.isClass + ";\n";
    s += "  return total;\n";
    s += "}\n";
    s += "native _n_native" + n + ";\n";
    s += "count" + n + " = step" + n + "(1, 2, 3);\n";
  }
  return s;
}
