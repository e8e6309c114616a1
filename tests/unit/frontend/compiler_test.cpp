/*
 * Compiles small sources and checks them at three depths: the exact instruction listing, the
 * class's field and method slots, and the globals left after running the main program. Refused
 * sources are judged by the compiled and failed flags and by the message boxes, which the
 * fixture's console hook gathers in one static list. That list keeps growing within a test, so a
 * test that counts boxes after earlier compiles clears it first. Superclasses are compiled before
 * their subclasses, except where the waiting itself is tested.
 */
#include <algorithm>
#include <deque>

#include "runtime/vm/catalogue.h"
#include "runtime/vm/function.h"
#include "runtime/vm/symbols.h"
#include "unit/frontend/compiler_fixture.h"

namespace lumov::testing {
namespace {

// The braces pick vector's range constructor, because the list's iterators do not convert to
// std::string.
std::vector<std::string> Lines(std::initializer_list<const char*> l) {
  return {l.begin(), l.end()};
}

TEST_F(CompilerTest, LocalCopyAndTheEmptyMethod) {
  TRTTI* cls = Compile("A", "function f() { var x, y; x = y; } function g() {}");
  ASSERT_TRUE(cls->compiled);
  auto* f = static_cast<TNormalFunction*>(cls->FindMethod("f"));
  // Locals are numbered in order of declaration, and the target's address is pushed before the
  // value. LocalValPtr takes 8 bytes; the form fused with Deref takes 12, so Subst starts at 14
  // hex. A method without a return statement ends by returning this.
  EXPECT_EQ(Listing(*f->code),
            Lines({"00000000:LocalValPtr 0", "00000008:LocalValPtr_Deref 1", "00000014:Subst",
                   "00000018:Pop", "0000001C:PushThis", "00000020:Ret"}));
  auto* g = static_cast<TNormalFunction*>(cls->FindMethod("g"));
  EXPECT_EQ(g->code->ByteLength(), 12u);  // PushThis, Ret, Halt
}

TEST_F(CompilerTest, IncrementAndMemberAssignment) {
  TRTTI* cls = Compile("B", "x++; a.b = 3;");
  ASSERT_TRUE(cls->compiled) << (boxes().empty() ? "" : boxes().back());
  // x and a become fields 0 and 1. The plain member pointer takes 12 bytes and the fused one 16,
  // from 20 to 30 hex. The member b of another object is listed by name, not by slot.
  EXPECT_EQ(Listing(*cls->mainCode),
            Lines({"00000000:PushThis_SMemberValPtr 0", "0000000C:Push 1", "00000018:AddSubst",
                   "0000001C:Pop", "00000020:PushThis_SMemberValPtr 1" /* fused with its Deref */,
                   "00000030:DMemberValPtr b", "0000003C:Push 3", "00000048:Subst", "0000004C:Pop",
                   "00000050:Push 0"}));
}

TEST_F(CompilerTest, CompileErrorsCarryTheirTexts) {
  struct {
    const char* source;
    std::string text;
  } cases[] = {
      {"a.b() = 3;", CatalogueText("Left side of assertion cannot be a method invocation.")},
      {"$Foo = 1; x = new $Foo();", "$Foo(TGlobalValue)" + CatalogueText(" is not a Class.")},
      {"x = new Nowhere();", "Nowhere" + CatalogueText(" is not defined.")},
      {"nothing();", CatalogueText("Method") + "nothing" + CatalogueText(" is undefined.")},
      {"extends Nowhere;", "Nowhere" + CatalogueText(" is undefined.")},
      {"x = super.y;",
       "super.y" + CatalogueText(R"(: ""super"" must be followed by Method invocation.)")},
      // A bare super, as a value or a target, would push nothing.
      {"x = a / super;",
       "super" + CatalogueText(R"(: ""super"" must be followed by Method invocation.)")},
      {"super = 3;",
       "super" + CatalogueText(R"(: ""super"" must be followed by Method invocation.)")},
      {"x = 1 is Nowhere;", CatalogueText(R"( ""is"" Operator must be followed by Class.)")},
      {"x = 99999999999;", "'99999999999' is not a valid integer value"},
  };
  // The box text starts with the class name, so a separate name per case (E0, E1 and so on) ties
  // each message to its own source.
  int n = 0;
  for (const auto& c : cases) {
    boxes().clear();
    std::string name = "E" + std::to_string(n++);
    TRTTI* cls = Compile(name, c.source);
    EXPECT_TRUE(cls->failed) << c.source;
    EXPECT_FALSE(cls->compiled) << c.source;
    // A failed compile must be reported once, not once per stage.
    ASSERT_EQ(boxes().size(), 1u) << c.source;
    EXPECT_EQ(boxes()[0], name + ":" + c.text) << c.source;
  }
}

TEST_F(CompilerTest, SyntaxErrorsReportTheLastAcceptedToken) {
  TRTTI* cls = Compile("S", "x = 1;\r\ny = y = 2;");
  EXPECT_TRUE(cls->failed);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], CatalogueText("Syntax Error"));  // no source path for this class
  // CR and LF count as one byte each, so the second line starts at 8 and offset 12 is its second
  // y, the last token accepted before the parser stops.
  EXPECT_EQ(LastCompileError().offset, 12);              // the second "="
}

TEST_F(CompilerTest, FieldSlotsMethodSlotsAndOverrides) {
  TRTTI* base = Compile("Base", "function m() { return 1; } function n() { p = 1; } q = 1;");
  // The methods are declared in the opposite order to Base, so slots given by order of declaration
  // would come out swapped.
  TRTTI* sub = Compile(
      "Sub", "extends classes.Base; function n() { r = 2; } function m() { return 2; } s = 3;");
  ASSERT_TRUE(base->compiled);
  ASSERT_TRUE(sub->compiled);
  auto names = [](TRTTI* c) {
    std::vector<std::string> out;
    for (const auto& f : c->fields) out.push_back(SymbolName(f.symbol));
    return out;
  };
  EXPECT_EQ(names(base), (std::vector<std::string>{"p", "q"}));
  // Inherited fields come first and keep their places. Compiled code addresses fields by slot
  // number, so Base's methods work on a Sub object only if p and q stay at 0 and 1.
  EXPECT_EQ(names(sub), (std::vector<std::string>{"p", "q", "r", "s"}));
  EXPECT_EQ(sub->MethodSlot("m"), 0);  // overrides keep the parent's slots
  EXPECT_EQ(sub->MethodSlot("n"), 1);
  EXPECT_EQ(sub->methods.size(), 2u);
}

TEST_F(CompilerTest, ProgramsRunWithMethodsDeclaredAfterTheirCalls) {
  // twice is called a line before its declaration, and the call must still resolve.
  TRTTI* cls = Compile("Run",
                       "$out = twice(21);\r\n"
                       "function twice(v) { return v * 2; }\r\n"
                       "$s = \"a\\\"b\\q\";");
  ASSERT_TRUE(cls->compiled) << (boxes().empty() ? "" : boxes().back());
  EXPECT_EQ(RunMain(cls), 0);
  EXPECT_EQ(Global("$out"), "42");
  EXPECT_EQ(Global("$s"), "a\"bq");
}

TEST_F(CompilerTest, LoopsAndBreaks) {
  TRTTI* cls = Compile("Loops",
                       "function run() { var i, n;\r\n"
                       "  n = 0; while (1) { n = n + 1; if (n > 4) break; }\r\n"
                       "  for (i = 0; i < 100; i++) { if (i == 3) break; n = n + 10; }\r\n"
                       "  break;\r\n"
                       "  return n; }\r\n"
                       "$r = run();");
  ASSERT_TRUE(cls->compiled) << (boxes().empty() ? "" : boxes().back());
  EXPECT_EQ(RunMain(cls), 0);
  // The while loop leaves n at 5, and the for loop adds 10 for i = 0, 1 and 2, which makes 35. The
  // break outside a loop compiles and does not keep the return from being reached.
  EXPECT_EQ(Global("$r"), "35");
}

TEST_F(CompilerTest, ReturnInTheMainProgramEndsIt) {
  TRTTI* cls = Compile("Ret", "$a = 1; return; $a = 2;");
  ASSERT_TRUE(cls->compiled);
  std::vector<std::string> listing = Listing(*cls->mainCode);
  ASSERT_GE(listing.size(), 6u);
  // The first four instructions, 32 bytes in all, are the assignment to $a. A bare return then
  // pushes this before Ret, just as the end of a method does.
  EXPECT_EQ(listing[4], "00000020:PushThis");
  EXPECT_EQ(listing[5], "00000024:Ret");
  EXPECT_EQ(RunMain(cls), 0);
  EXPECT_EQ(Global("$a"), "1");
}

TEST_F(CompilerTest, SuperCalls) {
  TRTTI* base = Compile("P", "constructor P(v) { k = v; } function m() { return 5; } native nat;");
  TRTTI* child = Compile("C",
                         "extends classes.P; constructor C() { super(7); }\r\n"
                         "function m() { return super.m() + k; }\r\n"
                         "o = new C(); $v = o.m();");
  ASSERT_TRUE(base->compiled);
  ASSERT_TRUE(child->compiled) << (boxes().empty() ? "" : boxes().back());
  EXPECT_EQ(RunMain(child), 0);
  // super(7) runs P's constructor, which sets k to 7, and super.m() gives 5.
  EXPECT_EQ(Global("$v"), "12");
  boxes().clear();
  TRTTI* bad = Compile("D", "extends classes.P; function f() { super.nat(); }");
  EXPECT_TRUE(bad->failed);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], "D:" + CatalogueText("Method super.") + "nat" +
                            CatalogueText(" is native method. Cannot invoke."));
}

TEST_F(CompilerTest, AClassWaitsForItsSuperclass) {
  auto later = std::make_unique<TRTTI>("Later");
  TRTTI* parent = static_cast<TRTTI*>(classes_->Add(std::move(later)));
  TRTTI* child = Compile("Early", "extends classes.Later; x = 1;");
  // Neither flag is set: a superclass that is present but not yet compiled leaves the child
  // waiting, which is not an error.
  EXPECT_FALSE(child->compiled);
  EXPECT_FALSE(child->failed);
  sources_.push_back("y = 2;");
  CompileClass(*parent, sources_.back(), true);
  child->Reset();
  // The child's own text is now last but one, since the parent's was pushed after it.
  CompileClass(*child, sources_[sources_.size() - 2], true);
  EXPECT_TRUE(child->compiled);
}

// Evaluate answers 0 for success, 1 for a syntax error and 2 for a run-time error. The counter
// goes up even when the snippet does not parse.
TEST_F(CompilerTest, SnippetsSetGlobalsAndCountTheirClasses) {
  int32_t before = EvalCache().Counter();
  EXPECT_EQ(Evaluate("$_2=3;"), 0);
  EXPECT_EQ(Global("$_2"), "3");
  EXPECT_EQ(EvalCache().Counter(), before + 1);
  EXPECT_EQ(Evaluate("$_2=;"), 1);  // a syntax error: nothing runs
  EXPECT_EQ(EvalCache().Counter(), before + 2);
  EXPECT_EQ(Evaluate("$_2 = 1 / 0;"), 2);
  // The division fails before the assignment stores anything, so the earlier value stays.
  EXPECT_EQ(Global("$_2"), "3");
}

}  // namespace
}  // namespace lumov::testing
