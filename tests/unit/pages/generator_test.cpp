// Generators: reading the element, the instance attributes, the line they
// write, the two initialization stages and letting go of their objects.
#include "pages/generator.h"

#include <gtest/gtest.h>

#include "resources/classes/class_alias.h"
#include "resources/classes/class_resource.h"
#include "resources/markup/markup.h"
#include "runtime/vm/function.h"
#include "runtime/vm/instance_pool.h"
#include "runtime/vm/object.h"
#include "runtime/vm/symbols.h"
#include "unit/resources/tree/tree_fixture.h"

namespace lumov::testing {
namespace {

// The snippet runner is a lambda without captures, so it reaches the running test through this
// pointer. It is null outside a test.
std::vector<std::string>* ran = nullptr;
// What the runner returns for each snippet. SetUp puts it back to 0, so a failure asked for by one
// test does not reach the next.
int answer = 0;

// Replaces the script engine with a recorder: snippets the generators want run are kept as text,
// and the object they would create never comes into being unless a test makes it itself.
class GeneratorTest : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    RegisterGeneratorKind();
    RegisterClassResourceKind();
    UseTestLinks().onAlias = [](std::string_view name) -> TResource* { return AliasGet(name); };
    // Set before the runner is installed, because the runner writes through it without a check.
    ran = &snippets;
    answer = 0;
    SetGeneratorSnippetRunner([](std::string_view s) {
      ran->emplace_back(s);
      return answer;
    });
  }
  void TearDown() override {
    // The runner goes first, since it would follow ran after that is null. Only then may the base
    // class take the tree down.
    SetGeneratorSnippetRunner(nullptr);
    ran = nullptr;
    TreeTest::TearDown();
  }
  // The tree keeps the new generator below usr and the caller only borrows it. The result is null
  // when the markup makes another kind of resource, which is why tests assert it before use.
  TGenerator* Gen(const std::string& markup) {
    TResource* made = root->Lookup("usr")->Add(ParseResource(markup));
    return dynamic_cast<TGenerator*>(made);
  }
  // A compiled class below usr.classes with the given fields and a
  // constructor taking params.
  TRTTI* Class(const std::string& name, std::vector<const char*> fieldNames,
               std::vector<std::string> params) {
    auto* cls =
        static_cast<TRTTI*>(root->Lookup("usr.classes")->Add(std::make_unique<TRTTI>(name)));
    // Called for its effect: asking for an index adds the field. The order matters, as the first
    // name becomes Field(0), which the destroying test relies on.
    for (const char* f : fieldNames) cls->FieldIndex(f);
    auto* ctor = new TConstructor(cls, InternSymbol(name));
    ctor->params = std::move(params);
    cls->AddMethod(ctor);
    // Without this mark InitStep raises instead of creating, as the Raw class below shows.
    cls->compiled = true;
    return cls;
  }
  std::vector<std::string> snippets;
};

// The prefix decides the list: inst_x goes to the instance list as x, const_hp to the constant
// list as hp, and other, which has neither prefix, to neither. Escapes are decoded on reading, so
// %22a%22 becomes a quoted a.
TEST_F(GeneratorTest, ReadsClassAndAttributesInOrder) {
  TGenerator* g =
      Gen("<generator ClassName=\"Hero\" name=\"$h\" inst_x=\"1\" const_hp=\"5\" inst_y=\"%22a%22\""
          " inst_x=\"9\" other=\"q\"/>");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->ClassName(), "Hero");
  // Both x entries carry the first x's value.
  EXPECT_EQ(g->InstAttrs(), (TGenAttrList{{"x", "1"}, {"y", "\"a\""}, {"x", "1"}}));
  EXPECT_EQ(g->ConstAttrs(), (TGenAttrList{{"hp", "5"}}));

  SetInstAttr(*g, "Y", "7");  // replaces (names ignore case) and moves to the end
  EXPECT_EQ(g->InstAttrs(), (TGenAttrList{{"x", "1"}, {"x", "1"}, {"Y", "7"}}));
  SetInstAttr(*g, "y", "");  // empty text removes
  SetInstAttr(*g, "z", "");  // nothing to remove
  EXPECT_EQ(g->InstAttrs(), (TGenAttrList{{"x", "1"}, {"x", "1"}}));
}

TEST_F(GeneratorTest, SaveLetsTheObjectStoreItsStateThenWritesOneLine) {
  // The value %2250%25%22 reads as "50%" in quotes and must be escaped again on writing, or its
  // quotes would end the attribute early. The const_ attribute comes first here but is written
  // after the inst_ one.
  TGenerator* g =
      Gen("<generator className=\"Hero\" name=\"$h\" src=\"img\\a.bmp\" const_n=\"1\""
          " inst_t=\"%2250%25%22\"/>");
  ASSERT_TRUE(g);
  std::vector<std::string> lines;
  g->SaveTo(lines, "   ");
  // The guard in the snippet lets a generator be saved while its global holds no object.
  EXPECT_EQ(snippets, (std::vector<std::string>{"if ($h) $h.onSaveToGen();"}));
  EXPECT_EQ(lines,
            (std::vector<std::string>{"<generator className=\"Hero\" name=\"$h\" src=\"img\\a.bmp\""
                                      " inst_t=\"%2250%25%22\" const_n=\"1\"/>"}));
}

// Each InitStep call does one stage and the state remembers which is next, so the second call on
// the same generator configures instead of creating again.
TEST_F(GeneratorTest, CreatesThenConfiguresInTwoPasses) {
  Class("Hero", {"x", "hp"}, {"hp", "name"});
  TGenerator* g =
      Gen("<generator className=\"Hero\" name=\"$h\" const_hp=\"3\" inst_x=\"100\""
          " inst_speed=\"2\"/>");
  ASSERT_TRUE(g);
  TInitContext first;
  // Arguments follow the constructor's parameters, not the markup: for (hp, name), const_hp gives
  // 3 and name has no attribute, hence new Hero(3,null).
  g->InitStep(first);
  EXPECT_EQ(first.pending, 1);
  EXPECT_EQ(g->State(), TGenerator::kCreated);
  // A parameter without a const_ attribute gets null.
  ASSERT_EQ(snippets.size(), 1u);
  EXPECT_EQ(snippets[0], "extends classes.lang.Object;\r\n$h=new Hero(3,null);\r\n");

  TInitContext second;
  g->InitStep(second);
  EXPECT_EQ(second.done, 1);
  EXPECT_EQ(g->State(), TGenerator::kIdle);
  // Only fields the class has are set; speed is not one.
  ASSERT_EQ(snippets.size(), 2u);
  // The order is part of the contract: fields are set first, then the object learns its generator,
  // and onGenerate runs last so that it can use both. The const_ value hp is not assigned again,
  // although the class has such a field.
  EXPECT_EQ(snippets[1],
            "extends classes.lang.Object;\r\n$h.x=100;\r\n$h.setGenerator($_tmp_gen);\r\n"
            "$h.onGenerate();\r\n");
  // The snippet is plain text and cannot carry a pointer, so the generator's handle travels to
  // setGenerator in this global.
  TValue* tmp = root->Lookup("$_tmp_gen")->ValueRef();
  EXPECT_EQ(tmp->tag, tvNative);
  EXPECT_EQ(tmp->payload, g->Handle());
}

TEST_F(GeneratorTest, MissingUncompiledAndFailingClasses) {
  TGenerator* lost = Gen("<generator className=\"Nowhere\" name=\"$l\"/>");
  TInitContext c1;
  // A class that cannot be found is counted as failed and reported on the console, without an
  // exception and without running a snippet.
  lost->InitStep(c1);
  EXPECT_EQ(c1.failed, 1);
  EXPECT_EQ(lost->State(), TGenerator::kClassMissing);
  EXPECT_TRUE(snippets.empty());
  ASSERT_FALSE(rec.console.empty());
  EXPECT_EQ(rec.console.back(), "ClassNowhere does not exist. Cannot create.");

  TRTTI* raw = Class("Raw", {}, {});
  raw->compiled = false;
  TGenerator* g = Gen("<generator className=\"Raw\" name=\"$r\"/>");
  TInitContext c2;
  try {
    g->InitStep(c2);
    // Reached only if InitStep returns normally. The message is checked in the handler, so this
    // line keeps a missing exception from passing unnoticed.
    ADD_FAILURE() << "an uncompiled class raises";
  } catch (const EResourceError& e) {
    EXPECT_EQ(e.Message(), "Raw has not compiled yet. Cannot create Object.");
  }

  Class("Bad", {}, {});
  TGenerator* bad = Gen("<generator className=\"Bad\" name=\"$b\"/>");
  // Set just before the last case, because every later snippet would fail as well.
  answer = 2;  // the snippet ends with a run-time error
  TInitContext c3;
  bad->InitStep(c3);
  EXPECT_EQ(c3.failed, 1);
  EXPECT_EQ(bad->State(), TGenerator::kFailed);
}

TEST_F(GeneratorTest, DestroyingLetsGoOfTheObjectsGeneratorField) {
  TRTTI* cls = Class("Hero", {"_generator"}, {});
  TGenerator* g = Gen("<generator className=\"Hero\" name=\"$h\"/>");
  TGenerator* other = Gen("<generator className=\"Hero\" name=\"$o\"/>");
  TfObject* hero = NewInstance(cls);
  // Both globals hold the same object, but its _generator field names g alone. This lets one
  // object serve for the mismatch and for the match.
  SetObject(*root->Lookup("$h")->ValueRef(), hero);
  SetObject(*root->Lookup("$o")->ValueRef(), hero);
  SetNative(hero->Field(0), g->Handle());

  root->Lookup("usr")->Remove(other);  // the field names another generator
  EXPECT_EQ(rec.console.back(), "TGenerator.Destroy : $o UNmatched.");
  EXPECT_EQ(hero->Field(0).tag, tvNative);
  // The object outlives its generator here, so the field must become null, or it would keep the
  // handle of a generator that is gone.
  root->Lookup("usr")->Remove(g);
  EXPECT_EQ(rec.console.back(), "TGenerator.Destroy :$h matched.");
  EXPECT_EQ(hero->Field(0).tag, tvNull);

  // No object in the global: nothing printed.
  size_t lines = rec.console.size();
  root->Lookup("usr")->Remove(Gen("<generator className=\"Hero\" name=\"$none\"/>"));
  EXPECT_EQ(rec.console.size(), lines);
  // The globals are cleared before the object is destroyed, so that neither is left pointing at it
  // when the tree goes down.
  SetNull(*root->Lookup("$h")->ValueRef());
  SetNull(*root->Lookup("$o")->ValueRef());
  DestroyInstance(hero);
}

TEST_F(GeneratorTest, ChangeAttrNeedsAGenerator) {
  const TNativeGroup& natives = GeneratorNatives();
  ASSERT_EQ(natives.size(), 2u);
  TNativeRoutine setGenAttr = natives[0].routine;
  TNativeRoutine changeAttr = natives[1].routine;
  TGenerator* g = Gen("<generator className=\"Hero\" name=\"$h\"/>");
  // cells[3] is the receiver, the arguments lie below it.
  TValue cells[4] = {IntValue(5), IntValue(7), NativeValue(g->Handle()), NullValue()};
  // Reading down from the receiver: cells[2] is the generator, cells[1] the name and cells[0] the
  // value. The integers 7 and 5 are stored as the texts "7" and "5".
  setGenAttr(&cells[3], 3, 0);
  EXPECT_EQ(g->InstAttrs(), (TGenAttrList{{"7", "5"}}));
  setGenAttr(&cells[3], 2, 0);  // too few: nothing
  EXPECT_EQ(g->InstAttrs().size(), 1u);
  // The integer 1 is no generator handle. The two natives differ on it: changeAttr throws, while
  // setGenAttr returns and leaves the attributes alone.
  cells[2] = IntValue(1);
  EXPECT_THROW(changeAttr(&cells[3], 3, 0), ERuntimeError);
  setGenAttr(&cells[3], 3, 0);  // a forged handle is ignored
  EXPECT_EQ(g->InstAttrs().size(), 1u);
}

}  // namespace
}  // namespace lumov::testing
