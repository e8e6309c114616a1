// The compact parse tree the compiler works from leaves out the lists that
// only pass one operand on, and generates exactly the code, records and
// errors of the full tree that tools print.
#include <string>
#include <vector>

#include "frontend/compile_context.h"
#include "frontend/compiled_info.h"
#include "frontend/grammar_component.h"
#include "runtime/vm/function.h"
#include "unit/frontend/compiler_fixture.h"

namespace lumov::testing {
namespace {

// A class's code as text: every block's listing, symbol records and position
// records, or the compile error with its offset.
std::string GeneratedText(const std::string& source, TTreeShape shape) {
  TYup& grammar = KernelGrammar();
  auto tokens = grammar.Tokenize(source);
  tokens->RemoveRule("COMM");
  auto tree = grammar.Parse(*tokens, {}, nullptr, shape);
  if (!tree) return "syntax error";
  TRTTI cls("Shape");
  TContext context;
  context.root = RootResource();
  context.cls = &cls;
  context.sourceStart = source.data();
  try {
    tree->Generate(context);
  } catch (const ERuntimeError& e) {
    return e.Message() + " at " + std::to_string(context.statementOffset);
  }
  std::string out;
  auto add = [&out](const std::string& title, const TCodeBlock& block) {
    const auto& info = static_cast<const TCompiledInfo&>(block);
    out += title + "\n";
    std::vector<std::string> lines;
    ListCode(info.Code(), info.ByteLength(), lines);
    info.Dump(lines);
    for (const TPositionRecord& p : info.Positions()) {
      lines.push_back(p.text + "@" + std::to_string(p.codeOffset));
    }
    for (const std::string& line : lines) out += line + "\n";
  };
  if (cls.mainCode) add("main", *cls.mainCode);
  for (const TFunction* m : cls.methods) {
    if (const auto* f = dynamic_cast<const TNormalFunction*>(m); f && f->code) {
      add(std::to_string(f->NameSymbol()), *f->code);
    }
  }
  return out;
}

TEST_F(CompilerTest, TheCompactTreeGeneratesWhatTheFullTreeGenerates) {
  ASSERT_TRUE(Compile("Thing", "constructor Thing() {} function go(a) { return a; }")->compiled);
  const char* sources[] = {
      // Every operator level, alone and in chains, unary operators,
      // increments, parentheses, assignments as values.
      "x = 1; y = -x; z = !y; x++; y--; w = (x); v = ((x + 1) * 2);"
      "t = x || y && z; u = x == 1 || y != 2 && z >= 3; s = a < b; r = 1 + 2 - 3 * 4 / 5 % 6;"
      "q = (x += 1); p = (y = 2) + (z -= 3); o = \"text\" + 1.5 + null;",
      // Calls, members, new, is, resource paths and globals.
      "function f(a, b) { var i; for (i = 0; i < a; i++) { b.c(i, f(i, b)); } return b; }\r\n"
      "function g() { return f(f(1, 2), new classes.Thing()) is classes.Thing; }\r\n"
      "$n = g(); $m = $n.go(classes.Thing); this.k = super.constructor;",
      // Statements of every kind with lone operands.
      "function h(e) { var n; n = 0; while (n) { if (n) break; else n = n - 1; }"
      " for (e in n) e.go(n); if (!n) return; return (n); }\r\nh(1);",
      // The generated benchmark's method shape.
      "function step(dx, dy, count) { var i, total, name; total = 0;"
      " for (i = 0; i < count; i++) { x += dx * speed - dy / 2;"
      " if (x > $screenWidth || x < 0) { dx = -dx; total = total + 1; }"
      " else total = total + scr.sprite.clip(x, y + dy, dx); }"
      " name = \"step\" + 1 + \".done\"; p = a.b(c.d(e.f(1, 2), 3.5), \"t\") is classes.Thing;"
      " return total; }",
      // Compile errors keep their texts and offsets.
      "x = 1;\r\na.b() = 3;",
      "x = 1;\r\ny = 1 is Nowhere;",
      "x = 1;\r\ny = 99999999999;",
      "function f() { return nothing(2); }",
  };
  for (const char* source : sources) {
    const std::string full = GeneratedText(source, TTreeShape::kFull);
    EXPECT_EQ(GeneratedText(source, TTreeShape::kCompact), full) << source;
    EXPECT_NE(full, "syntax error") << source;
  }
}

TEST(CompactTree, KeepsOperatorsAndDropsTheListsAnOperandPassesThrough) {
  TYup& grammar = KernelGrammar();
  const std::string source = "x = f(1) + -y;";
  auto tokens = grammar.Tokenize(source);
  auto tree = grammar.Parse(*tokens, {}, nullptr, TTreeShape::kCompact);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(ResultTreeText(*tree),
            "G_Program[G_Extends[], G_Err[G_ExprS[G_Expr[G_Err[G_LVal[G_LValE['x', G_Err[]], "
            "G_Err[]], '='], G_CompEx[G_LVal[G_LValE['f', G_Err['(', G_ArgList[G_Const['1'], "
            "G_Err[]], ')']], G_Err[]], G_Err['+', G_MDEx[G_Err['-'], G_LVal[G_LValE['y', "
            "G_Err[]], G_Err[]]]]]], ';']]]");
}

}  // namespace
}  // namespace lumov::testing
