/*
 * Exercises a tree of named resources: lookup by dotted path, globals made on lookup,
 * initialization passes, saving as markup, attaching and removing, iterating, merging, and the
 * script objects tied to resources. The tests start from the fixture's small tree, which is also
 * installed as the root that path functions such as AttachAt and RemoveAt work on. What the tree
 * asks of the script side goes through hooks into rec, so the order and number of snippets can be
 * compared. Raw pointers taken from a lookup end with the resource, so the tests read what they
 * need before a removal.
 */
#include <gtest/gtest.h>

#include "runtime/vm/instance_pool.h"
#include "runtime/vm/string_object.h"
#include "runtime/vm/symbols.h"
#include "unit/resources/tree/tree_fixture.h"
#include "unit/runtime/vm/test_classes.h"

namespace lumov::testing {
namespace {

// Gives null for a leaf such as a param. The callers use the result unchecked, so they pass lists.
TResourceList* List(TResource* r) {
  return dynamic_cast<TResourceList*>(r);
}

TEST_F(TreeTest, LookupByDottedPath) {
  TResource* usr = root->FindChild("usr");
  TResource* classes = usr->FindChild("classes");
  // The empty path names the resource the lookup starts from, at the root and below it.
  EXPECT_EQ(root->Lookup(""), root.get());
  EXPECT_EQ(usr->Lookup(""), usr);
  // A trailing dot leaves an empty rest, which names the resource reached so far. Case is ignored
  // in every part of the path.
  EXPECT_EQ(root->Lookup("usr."), usr);
  EXPECT_EQ(root->Lookup("USR.Classes"), classes);
  EXPECT_EQ(root->Lookup("usr.classes."), classes);
  EXPECT_EQ(root->Lookup("usr.missing"), nullptr);
  EXPECT_EQ(root->Lookup("missing.classes"), nullptr);
  // title is a leaf, so a path that goes on past it ends in null.
  EXPECT_EQ(root->Lookup("project.title.x"), nullptr);
  EXPECT_EQ(root->Lookup("nothing"), nullptr);
  EXPECT_EQ(usr->Lookup("Classes"), classes);
}

TEST_F(TreeTest, DollarGlobalsAreMadeInUsrglobalOnlyAtTheRoot) {
  TResource* globals = root->FindChild("usrglobal");
  TResource* score = root->Lookup("$score");
  ASSERT_NE(score, nullptr);
  EXPECT_EQ(score->Parent(), globals);
  ASSERT_NE(score->ValueRef(), nullptr);
  // A new global is undefined, yet its payload already carries the interned symbol of its own
  // name.
  EXPECT_EQ(score->ValueRef()->tag, tvUndefined);
  EXPECT_EQ(score->ValueRef()->AsInt(), InternSymbol("$score"));
  EXPECT_EQ(root->Lookup("$SCORE"), score);
  // The second spelling found the same entry; a count of 2 would mean that a differently cased
  // name makes another global.
  EXPECT_EQ(List(globals)->Count(), 1);

  // A dollar name is made on demand just when it is the whole path and the search starts at the
  // root. The count below stays 1, so these misses left nothing behind.
  EXPECT_EQ(root->Lookup("$a.b"), nullptr);
  EXPECT_EQ(root->FindChild("usr")->Lookup("$x"), nullptr);
  EXPECT_EQ(root->Lookup("plain"), nullptr);
  EXPECT_EQ(List(globals)->Count(), 1);

  // Without a usrglobal list no global is made.
  RemoveAt("usrglobal");
  EXPECT_EQ(root->Lookup("$other"), nullptr);
}

TEST_F(TreeTest, ChildrenOfTheRootWinOverClassAliases) {
  // Static, so that the hook can name it without a capture.
  static TResourceList aliasTarget;
  UseTestLinks().onAlias = [](std::string_view name) -> TResource* {
    return name == "usr" || name == "Boot" || name == "$aliased" ? &aliasTarget : nullptr;
  };
  EXPECT_EQ(root->Lookup("usr"), root->FindChild("usr"));
  EXPECT_EQ(root->Lookup("Boot"), &aliasTarget);
  // The alias is asked before a global is made: otherwise this lookup would answer a new entry in
  // usrglobal.
  EXPECT_EQ(root->Lookup("$aliased"), &aliasTarget);
  EXPECT_EQ(root->FindChild("usr")->Lookup("Boot"), nullptr);
}

// The "once" item is pending in the first pass and done in the second, which makes the whole page
// run twice. $quiet has no value and therefore sends no snippet.
TEST_F(TreeTest, InitializeRunsPassesUntilNothingIsPending) {
  UseTestLinks().onSnippet = RecordingEvaluator;
  auto page = ParseResource(
      "<resourcelist name=\"p\"><globalvalue name=\"$g\" value=\"3\"/>"
      "<globalvalue name=\"$quiet\"/><testkind mode=\"once\"/></resourcelist>");
  EXPECT_TRUE(page->Initialize());
  // Two passes: the global is assigned in each.
  EXPECT_EQ(rec.snippets, (std::vector<std::string>{"$g=3;", "$g=3;"}));
  // The page is not part of the root tree. The evaluator looked $g up at the root, which made it
  // in usrglobal, and that is the value read here.
  EXPECT_EQ(root->Lookup("$g")->ValueRef()->AsInt(), 3);

  auto empty = ParseResource("<resourcelist/>");
  EXPECT_TRUE(empty->Initialize());
}

TEST_F(TreeTest, InitializeFailures) {
  auto stuck = ParseResource(
      "<resourcelist><testkind mode=\"done\"/><testkind mode=\"pending\"/></resourcelist>");
  try {
    stuck->Initialize();
    // Without this line a call that throws nothing would pass unnoticed.
    ADD_FAILURE() << "no error";
  } catch (const EResourceError& e) {
    EXPECT_STREQ(e.what(), "Recursive Inheritance");
  }
  // Two steps show that a pending item alone is no error: a further pass is tried before the tree
  // gives up.
  EXPECT_EQ(static_cast<TTestKind*>(List(stuck.get())->Item(1))->steps, 2);

  auto failing = ParseResource(
      "<resourcelist><testkind mode=\"done\"/><testkind mode=\"fail\"/></resourcelist>");
  try {
    failing->Initialize();
    ADD_FAILURE() << "no error";
  } catch (const EResourceError& e) {
    EXPECT_STREQ(e.what(), "Initialization Failed");
  }
  EXPECT_TRUE(rec.console.empty());  // the caller reports it
}

TEST_F(TreeTest, SaveToWritesEveryKindWithEscapes) {
  TStringClassScope strings;
  // The base for relative paths must be set before parsing: src is resolved against it on reading
  // and made relative to it again on saving, so img\a.bmp comes back unchanged.
  SetResourceBaseDir("C:\\g");
  auto page = ParseResource(
      "<classlist name=\"a&quot;%22\">"
      "<globalvalue name=\"$i\" value=\"1\"/><globalvalue name=\"$f\" value=\"9\"/>"
      "<globalvalue name=\"$s\"/><globalvalue name=\"$u\" value=\"keep\"/>"
      "<resourcelist name=\"inner\"><param name=\"p\" value=\"50%25 %3Cx%3e\"/></resourcelist>"
      "<testkind name=\"K\" src=\"img\\a.bmp\" mode=\"done\"/>"
      "</classlist>");
  // Saving takes the values from the root's globals and not from the markup. The integer -7
  // replaces the 1, a float is written as empty text, a string is put between %22 marks, and $u,
  // which was never assigned, loses its "keep".
  SetInt(*root->Lookup("$i")->ValueRef(), -7);
  SetFloat(*root->Lookup("$f")->ValueRef(), 1.5);
  SetObject(*root->Lookup("$s")->ValueRef(), NewString("say \"hi\""));
  std::vector<std::string> lines;
  page->SaveTo(lines, "");
  // The classlist is written under the resourcelist tag, each level indents by one more space, and
  // %3C comes back in lower case.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "<resourcelist name=\"a&quot;%22\">",
                       " <globalvalue name=\"$i\" value=\"-7\"/>",
                       " <globalvalue name=\"$f\" value=\"\"/>",
                       " <globalvalue name=\"$s\" value=\"%22say %22hi%22%22\"/>",
                       " <globalvalue name=\"$u\" value=\"\"/>",
                       " <resourcelist name=\"inner\">",
                       "  <param name=\"p\" value=\"50%25 %3cx%3e\"/>",
                       " </resourcelist>",
                       " <testkind name=\"K\" src=\"img\\a.bmp\" mode=\"done\"/>",
                       "</resourcelist>",
                   }));
  auto* f = static_cast<TGlobalValue*>(List(page.get())->Item(1));
  EXPECT_EQ(f->InitText(), "");  // the recomputed text replaced it
  // String bodies are freed only on request; this test makes the request.
  TfObject* str = ObjectOf(*root->Lookup("$s")->ValueRef());
  // Field 0 of the string object holds the handle of its text body. The body has to go first,
  // while the object can still be reached through the global.
  delete LookupHostAs<TfString>(NativeOf(str->Field(0)));
  SetNull(*root->Lookup("$s")->ValueRef());

  // Without a root the initial text is written as it stands.
  SetRootResource(nullptr);
  auto lone = ParseResource("<globalvalue name=\"$u\" value=\"&quot;x&quot;\"/>");
  lines.clear();
  lone->SaveTo(lines, "  ");
  EXPECT_EQ(lines,
            std::vector<std::string>{"  <globalvalue name=\"$u\" value=\"&quot;x&quot;\"/>"});
}

// A taken name gets the highest number in use plus one. The number is also found inside longer
// names: big_enemy_9 contains enemy_9, so enemy becomes enemy_10.
TEST_F(TreeTest, UniqueChildName) {
  auto list = ParseResource(
      "<resourcelist><param name=\"$page_title\"/><param name=\"enemy\"/>"
      "<param name=\"big_enemy_9\"/></resourcelist>");
  EXPECT_EQ(UniqueChildName(*list, "$page_title"), "$page_title_1");
  EXPECT_EQ(UniqueChildName(*list, "enemy"), "enemy_10");
  // The comparison ignores case, but the answer keeps the spelling that was asked for.
  EXPECT_EQ(UniqueChildName(*list, "ENEMY"), "ENEMY_10");
  EXPECT_EQ(UniqueChildName(*list, "fresh"), "fresh");
  List(list.get())->Add(ParseResource("<param name=\"$page_title_2\"/>"));
  EXPECT_EQ(UniqueChildName(*list, "$page_title"), "$page_title_3");
  // The name's own suffix is cut before counting, so the answer is $page_title_3 and not
  // $page_title_2_1.
  EXPECT_EQ(UniqueChildName(*list, "$page_title_2"), "$page_title_3");
  List(list.get())->Add(ParseResource("<param name=\"x_99999999999999999999\"/>"));
  // Digits too large for a 32-bit integer count as 2147483647, and adding one does not wrap to a
  // negative number.
  EXPECT_EQ(UniqueChildName(*list, "x_99999999999999999999"), "x_2147483648");
  // A leaf has no children to clash with, and its own name does not count.
  EXPECT_EQ(UniqueChildName(*root->Lookup("project.title"), "title"), "title");
}

TEST_F(TreeTest, AttachRemoveAndNames) {
  auto made = ParseResource("<resourcelist name=\"ignored\"><param name=\"p\"/></resourcelist>");
  // The last part of the path becomes the name of the attached resource, in place of "ignored".
  ASSERT_TRUE(AttachAt("usr.gen", std::move(made)));
  TResource* gen = root->Lookup("usr.gen");
  ASSERT_NE(gen, nullptr);
  // The topmost resource is left out of a full name unless it is the one asked about, hence "top"
  // for the lone list but "x" for its child.
  EXPECT_EQ(FullName(*gen->FindChild("p")), "usr.gen.p");
  EXPECT_EQ(FullName(*root->FindChild("usr")), "usr");
  auto lone = ParseResource("<resourcelist name=\"top\"><param name=\"x\"/></resourcelist>");
  EXPECT_EQ(FullName(*lone), "top");
  EXPECT_EQ(FullName(*List(lone.get())->Item(0)), "x");

  EXPECT_FALSE(AttachAt("nowhere.x", ParseResource("<param/>")));
  EXPECT_FALSE(AttachAt("project.title.x", ParseResource("<param/>")));  // a leaf takes no child

  // Removing something that is not an item leaves both alone.
  TResource* classes = root->Lookup("usr.classes");
  List(gen)->Remove(classes);
  EXPECT_EQ(root->Lookup("usr.classes"), classes);
  RemoveAt("usr.gen");
  EXPECT_EQ(root->Lookup("usr.gen"), nullptr);
  RemoveAt("usr.gen");  // nothing there: nothing happens

  std::vector<std::string> names;
  // Parents come before their children, in document order. The starting resource is listed as
  // <root>, and the others by full path.
  root->ListNames(names, std::nullopt);
  EXPECT_EQ(names, (std::vector<std::string>{"<root>", "usrglobal", "usr", "usr.classes", "project",
                                             "project.title"}));

  struct TCollect : TResourceIterator {
    std::vector<std::string> seen;
    void Visit(TResource* r) override { seen.push_back(r->Name()); }
  } walk;
  // The walk visits the starting resource too, in the same order, but here the plain names are
  // collected.
  root->ForEach(walk);
  EXPECT_EQ(walk.seen,
            (std::vector<std::string>{"root", "usrglobal", "usr", "classes", "project", "title"}));
}

TEST_F(TreeTest, IteratorRemovesTheCurrentItemAndGoesOn) {
  auto list = ParseResource(
      "<resourcelist><param name=\"a\"/><param name=\"b\"/><param name=\"c\"/></resourcelist>");
  auto it = list->CreateIterator();
  std::vector<std::string> seen;
  while (it->HasNext()) {
    TResource* r = it->Next();
    // The name is copied before RemoveCurrent, because r must not be used after that.
    seen.push_back(r->Name());
    if (r->Name() == "b") it->RemoveCurrent();
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(List(list.get())->Count(), 2);
  EXPECT_EQ(list->FindChild("b"), nullptr);
  // A leaf answers no iterator at all, so callers have to check for null.
  EXPECT_EQ(root->Lookup("project.title")->CreateIterator(), nullptr);
}

TEST_F(TreeTest, CloneMergeMissingAndDeclareGlobal) {
  // With this base, ..\A.lumov is resolved to C:\g\A.lumov while parsing. The clone and the merged
  // item keep that full path.
  SetResourceBaseDir("C:\\g\\pages");
  auto source = ParseResource(
      "<resourcelist><testkind name=\"A\" src=\"..\\A.lumov\" mode=\"done\"/>"
      "<param name=\"classes\" value=\"x\"/></resourcelist>");
  auto copy = source->Clone();
  ASSERT_TRUE(copy);
  EXPECT_EQ(List(copy.get())->Item(0)->Src(), "C:\\g\\A.lumov");
  EXPECT_NE(List(copy.get())->Item(0), List(source.get())->Item(0));

  TResource* usr = root->FindChild("usr");
  // Items are matched by name alone: the param called classes is skipped although usr holds a list
  // of that name. The result tells whether something was added, so the second merge answers false.
  EXPECT_TRUE(MergeMissing(*usr, *source));
  EXPECT_EQ(List(usr)->Count(), 2);  // classes was there already
  EXPECT_EQ(usr->FindChild("a")->Src(), "C:\\g\\A.lumov");
  EXPECT_FALSE(MergeMissing(*usr, *source));

  // The first call makes the list usr.global; the repeat finds the entry and adds nothing.
  DeclareGlobal("$screenWidth", true);
  DeclareGlobal("$screenWidth", true);
  TResource* declared = root->Lookup("usr.global");
  ASSERT_NE(declared, nullptr);
  EXPECT_EQ(List(declared)->Count(), 1);
  EXPECT_EQ(static_cast<TGlobalValue*>(declared->FindChild("$SCREENWIDTH"))->InitText(), "");
  // Passing false takes the entry out again but leaves the empty list in place.
  DeclareGlobal("$screenWidth", false);
  EXPECT_EQ(List(declared)->Count(), 0);
  RemoveAt("usr");
  DeclareGlobal("$x", true);  // no usr: nothing happens
  EXPECT_EQ(root->Lookup("usr"), nullptr);
}

TEST_F(TreeTest, WidenBaseDirCoversEveryFile) {
  auto list = ParseResource(
      "<resourcelist src=\"C:\\g\\pages\\p.cmml\"><testkind src=\"C:\\g\\img\\a.bmp\"/>"
      "<param/></resourcelist>");
  // The item in C:\g\img lies outside C:\g\pages, so the directory shrinks to their common parent
  // C:\g. The param without a src has no influence.
  std::string dir = "C:\\g\\pages";
  list->WidenBaseDir(dir);
  EXPECT_EQ(dir, "C:\\g");
  list->Relocate("C:\\g", "D:\\h");  // a hook with no effect
  EXPECT_EQ(List(list.get())->Item(0)->Src(), "C:\\g\\img\\a.bmp");
}

// Adds an evaluator that can make script objects. The tree puts its arguments into the globals $_1
// and $_2, runs a snippet, and takes the new object from $_2.
class TObjectTree : public TreeTest {
 protected:
  // Static because Evaluator is a static function; SetUp points it at the class of the current
  // test.
  static inline TTestClass* builtIn = nullptr;
  static void Evaluator(std::string_view snippet) {
    recorder->snippets.emplace_back(snippet);
    if (snippet == "$_2=new BuiltInResource($_1);") {
      SetObject(*RootResource()->Lookup("$_2")->ValueRef(), NewInstance(builtIn));
    }
  }
  void SetUp() override {
    // The base goes first: it creates the root and the recorder, and it clears the links, which
    // would drop hooks set earlier.
    TreeTest::SetUp();
    builtIn = &cls;
    TTestLinks& links = UseTestLinks();
    links.onSnippet = Evaluator;
    links.onMark = [](const TValue& v) {
      // The console list serves as a counter here. Cells that hold plain numbers or null are left
      // out of the count.
      if (v.tag == tvObject || v.tag == tvNative) recorder->console.push_back("mark");
    };
  }
  TTestClass cls{"BuiltInResource", {"_x"}};
};

TEST_F(TObjectTree, ScriptObjectIsMadeOnceAndToldOfDestruction) {
  TResource* title = root->Lookup("project.title");
  TValue* object = title->ScriptObject();
  ASSERT_EQ(object->tag, tvObject);
  // $_1 passes the resource to the constructor as a handle, not as a pointer.
  TValue* arg = root->Lookup("$_1")->ValueRef();
  EXPECT_EQ(arg->tag, tvNative);
  EXPECT_EQ(LookupHost(arg->payload, THostKind::kResource), title);
  EXPECT_EQ(ObjectOf(*object)->refcount, 2);  // $_2 and the resource
  // The second call answers the same cell and runs no snippet.
  EXPECT_EQ(title->ScriptObject(), object);
  EXPECT_EQ(rec.snippets.size(), 1u);

  // Both are saved now, since title and its object cell are gone after the removal.
  TfObject* o = ObjectOf(*object);
  THostHandle handle = title->Handle();
  RemoveAt("project.title");
  EXPECT_EQ(rec.snippets.back(), "$_1.onDestroy();");
  // For the farewell call $_1 is reused to hold the object itself, which adds a count that the
  // test has to drop below.
  EXPECT_EQ(ObjectOf(*root->Lookup("$_1")->ValueRef()), o);
  EXPECT_EQ(LookupHost(handle), nullptr);  // the stale handle finds nothing
  SetNull(*root->Lookup("$_1")->ValueRef());
  SetNull(*root->Lookup("$_2")->ValueRef());
  EXPECT_EQ(o->refcount, 0);
}

TEST_F(TObjectTree, ForgetScriptRefsAndGcMark) {
  TResource* title = root->Lookup("project.title");
  title->ScriptObject();
  TfObject* o = ObjectOf(title->ScriptObjectCell());
  TResource* g = root->Lookup("$held");
  SetObject(*g->ValueRef(), o);
  rec.console.clear();
  root->GcMark();
  // title's object, $_1's handle, $_2's object, $held's value.
  EXPECT_EQ(rec.console.size(), 4u);

  // Three at this point: the resource's cell, $_2 and $held. Forgetting empties these cells
  // without lowering the count.
  int32_t count = o->refcount;
  root->ForgetScriptRefs();
  EXPECT_EQ(title->ScriptObjectCell().tag, tvNull);
  EXPECT_EQ(g->ValueRef()->tag, tvNull);
  EXPECT_EQ(root->Lookup("$_1")->ValueRef()->tag, tvNull);
  EXPECT_EQ(o->refcount, count);  // forgotten, not released
  rec.console.clear();
  root->GcMark();
  EXPECT_TRUE(rec.console.empty());
  // No cell is left that could release the object, so the test clears the count by hand.
  o->refcount = 0;
}

}  // namespace
}  // namespace lumov::testing
