/*
 * Checks finer points of the class compiler: string escapes, jump targets, name folding,
 * short-circuit values and the relinking of stored code. Apart from the plain string test, each
 * test gets a new resource tree from the fixture, compiles a source into its classes list or
 * evaluates a snippet, then looks at the class, its code words or the globals it set. The relink
 * test saves and reloads a block, spoils its run-dependent operands and expects the original words
 * back.
 */
#include <cstring>

#include "frontend/compiled_info.h"
#include "frontend/relink.h"
#include "frontend/string_literal.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/function.h"
#include "runtime/vm/runtime_error.h"
#include "unit/frontend/compiler_fixture.h"

namespace lumov::testing {
namespace {

// The C++ literals carry their own escaping: the first input is the four characters a, backslash,
// quote, b, and decodes to three. A backslash before a letter with no special meaning is dropped
// and the letter kept.
TEST(StringLiteral, EscapesAndTwoByteCharacters) {
  EXPECT_EQ(DecodeStringLiteral("a\\\"b"), "a\"b");
  EXPECT_EQ(DecodeStringLiteral("\\q"), "q");
  EXPECT_EQ(DecodeStringLiteral("x\\ny\\rz\\t"), "x\ny\rz\t");
  EXPECT_EQ(DecodeStringLiteral("\\\\"), "\\");
  EXPECT_EQ(DecodeStringLiteral(""), "");
  // 0x95 0x5C is one two-byte character whose second byte is a backslash.
  EXPECT_EQ(DecodeStringLiteral("\x95\\n"), "\x95\\n");
}

TEST_F(CompilerTest, BreakInAForInJumpsToItsClearAndNestedLoopsKeepTheirOwn) {
  TRTTI* array = Compile("Array", "_x; function _setBody(l) { _x = l; }");
  SetArrayClass(array);
  TRTTI* cls =
      Compile("Walk",
              "function count(a) { var e, n, i;\r\n"
              "  n = 0;\r\n"
              "  for (e in a) { for (i = 0; i < 10; i++) { if (i == 2) break; n = n + 1; }\r\n"
              "                 if (e == 3) break; n = n + 100; }\r\n"
              "  return n; }\r\n");
  ASSERT_TRUE(cls->compiled) << (boxes().empty() ? "" : boxes().back());
  std::vector<std::string> listing =
      Listing(*static_cast<TNormalFunction*>(cls->FindMethod("count"))->code);
  // The break of the for-in jumps to its ClearForin.
  size_t clear = 0;
  // Keeps the index of the last match. Zero stands for "not found", which the assertion below
  // rules out.
  for (size_t i = 0; i < listing.size(); ++i) {
    if (listing[i].find(":ClearForin") != std::string::npos) clear = i;
  }
  ASSERT_GT(clear, 0u);
  // A listing line opens with the instruction's offset as eight hex digits, then a colon.
  std::string clearAt = listing[clear].substr(0, 8);
  bool jumpsThere = false;
  for (const std::string& line : listing) {
    // Lines with "Zero" in them are conditional jumps; a break is an unconditional one.
    if (line.find(":Jump") == 8 && line.find("Zero") == std::string::npos) {
      // The offset is hex but the distance, from column 13 after ":Jump", is decimal and counts
      // from the jump's own start: a jump at 00000040 by 24 lands on 00000058.
      int32_t from = std::stoi(line.substr(0, 8), nullptr, 16);
      int32_t by = std::stoi(line.substr(13));
      char target[16];
      std::snprintf(target, sizeof target, "%08X", from + by);
      if (clearAt == target) jumpsThere = true;
    }
  }
  EXPECT_TRUE(jumpsThere);
  // The fixture's TearDown resets the string class but not this one, and the tree it frees owns
  // the Array class.
  SetArrayClass(nullptr);
}

TEST_F(CompilerTest, AnEmptyClassCompilesToItsEnding) {
  TRTTI* cls = Compile("Empty", "");
  ASSERT_TRUE(cls->compiled);
  EXPECT_TRUE(cls->methods.empty());
  EXPECT_EQ(cls->superclass, nullptr);
  EXPECT_EQ(Listing(*cls->mainCode), std::vector<std::string>{"00000000:Push 0"});
  // Push takes 12 bytes; the closing Halt takes the other 4 and is not listed.
  EXPECT_EQ(cls->mainCode->ByteLength(), 16u);
}

TEST_F(CompilerTest, CaseInsensitiveNamesAndGlobals) {
  TRTTI* cls = Compile(
      "Names", "X = 1; x = x + 1; $score = 5; function f(Arg) { var Loc; loc = arg; return LOC; }");
  ASSERT_TRUE(cls->compiled);
  // An unknown name that is assigned becomes a field, so a count of one also shows that loc was
  // found as the local Loc.
  EXPECT_EQ(cls->fields.size(), 1u);  // X and x are one field; $score is no field
  EXPECT_EQ(RunMain(cls), 0);
  EXPECT_EQ(Global("$score"), "5");
}

TEST_F(CompilerTest, ShortCircuitLeavesTheDecidingValue) {
  // The result is the operand that settled the matter, not 0 or 1: 7 ends the first chain, 0 the
  // second, and 4 is simply the last one reached.
  TRTTI* cls = Compile("Or", "$a = 0 || 7 || 9; $b = 3 && 0 && 5; $c = 2 && 4;");
  ASSERT_TRUE(cls->compiled);
  EXPECT_EQ(RunMain(cls), 0);
  EXPECT_EQ(Global("$a"), "7");
  EXPECT_EQ(Global("$b"), "0");
  EXPECT_EQ(Global("$c"), "4");
}

TEST_F(CompilerTest, RelinkRebindsALoadedBlockToTheCurrentRun) {
  TRTTI* cls =
      Compile("Linked", "function m() { return 1; } native nat; $g = m(); o.f = 2; nat();");
  ASSERT_TRUE(cls->compiled) << (boxes().empty() ? "" : boxes().back());
  auto* info = static_cast<TCompiledInfo*>(cls->mainCode.get());
  std::string saved;
  info->SaveTo(saved);
  size_t pos = 0;
  auto loaded = TCompiledInfo::LoadFrom(saved, pos);
  // Spoil every operand that depends on the run, then relink.
  for (const TCInfoElem& e : loaded->Symbols()) {
    for (uint32_t offset : e.offsets) {
      // Offsets count bytes while the code is an array of 32-bit words, hence the division; p[0]
      // is the opcode.
      uint32_t* p = loaded->Code() + offset / 4;
      if (e.kind == Op_SCall || e.kind == Op_NativeCall) p[2] = 0xDEAD;
      if (e.kind == Op_Push && !e.text.empty()) p[2] = 0xDEAD;
      if (e.kind == Op_SMemberValPtr || e.kind == Op_DMemberValPtr) p[1] = 0xDEAD;
    }
  }
  Relink(*loaded, *cls);
  EXPECT_EQ(loaded->ByteLength(), info->ByteLength());
  // The original was compiled in this same run, so a correct relink must give identical words.
  EXPECT_EQ(std::memcmp(loaded->Code(), info->Code(), info->ByteLength()), 0);
  EXPECT_EQ(loaded->Owner(), cls);

  // A name that no longer resolves is an error naming it.
  TSymInfoList symbols{{Op_SCall, "gone", {0}}};
  TCompiledInfo broken({Op_SCall, 0, 0, Op_Halt}, symbols, {}, nullptr);
  try {
    Relink(broken, *cls);
    FAIL() << "no error";
  } catch (const ERuntimeError& e) {
    EXPECT_EQ(e.Message(), CatalogueText("Method") + "gone" + CatalogueText(" is not found."));
  }
}

}  // namespace
}  // namespace lumov::testing

namespace lumov::testing {
namespace {

TEST_F(CompilerTest, ASnippetObjectKeptInAGlobalOutlivesItsClassSafely) {
  // The throw-away class is destroyed after the run while $_2 still holds its
  // object: the object must stay readable (as a class-less object), not dangle.
  EXPECT_EQ(Evaluate("$_2 = this;"), 0);
  TResource* g = root_->Lookup("$_2");
  ASSERT_TRUE(g && g->ValueRef());
  ASSERT_EQ(g->ValueRef()->tag, tvObject);
  EXPECT_EQ(Evaluate("$_3 = $_2.missing;"), 0);
  EXPECT_EQ(Global("$_3"), "Error #0");
  // Many more snippets reuse freed blocks; the kept object is not among them.
  for (int i = 0; i < 50; ++i) Evaluate("$_4 = new Thing0();");
  // Only the global still holds the object, so SetNull below drops the last reference while the
  // tree still stands.
  EXPECT_EQ(ObjectOf(*g->ValueRef())->refcount, 1);
  SetNull(*g->ValueRef());
}

}  // namespace
}  // namespace lumov::testing
