// Statements nested d levels deep, for the nesting curves of the front-end
// benchmarks.
#pragma once

#include <string>

// x = f(f(...f(0)...));
inline std::string NestedCallStatement(int depth) {
  std::string s = "x = ";
  for (int i = 0; i < depth; ++i) s += "f(";
  s += "0";
  s.append(static_cast<size_t>(depth), ')');
  return s + ";\n";
}

// x = ((...(1)...));
inline std::string NestedParenthesesStatement(int depth) {
  std::string s = "x = ";
  s.append(static_cast<size_t>(depth), '(');
  s += "1";
  s.append(static_cast<size_t>(depth), ')');
  return s + ";\n";
}

// if (a) { if (a) { ... x = 1; ... } }
inline std::string NestedBlocksStatement(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "if (a) { ";
  s += "x = 1;";
  for (int i = 0; i < depth; ++i) s += " }";
  return s + "\n";
}
