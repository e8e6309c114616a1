// Script-defined resource kinds: made from markup with their string fields,
// initialized through onInit, saved back under their class's name; and the
// natives of CustomResource and BuiltInResource.
#include "resources/markup/markup.h"
#include "unit/resources/files/file_kernel_fixture.h"

namespace lumov::testing {
namespace {

// The class Score lets a test steer initialization from outside: onInit returns the global
// $answer, and onDestroy counts up $gone. Both globals are set again before each test.
class CustomResources : public KernelLibraryTest {
 protected:
  void SetUp() override {
    KernelLibraryTest::SetUp();
    AddClass("Score",
             "extends classes.customres.CustomResource;\n"
             "function onInit() { return $answer; }\n"
             "function describe() { return title + \"/\" + author + \"/\" + score; }\n"
             "function onDestroy() { $gone = $gone + 1; }\n",
             "classes.customres");
    Run("$answer = 2; $gone = 0;");
  }

  std::unique_ptr<TResource> Parse(const std::string& text) {
    return ParseResource(text, PageFolder());
  }

  // Each saved line is closed with a "|", so one string shows where the entries end. A single
  // entry may itself hold line breaks.
  static std::string Saved(TResource& r) {
    std::vector<std::string> lines;
    r.SaveTo(lines, "  ");
    std::string out;
    for (const auto& l : lines) out += l + "|";
    return out;
  }
};

// Only entries of type string that match a field of the class are taken over. AUTHOR finds the
// field author and is saved under the field's spelling, while the int entry and nofield are
// dropped. %22 stands for a quotation mark in the markup and is written that way again.
TEST_F(CustomResources, StringFieldsComeFromTheMarkupAndGoBackIntoIt) {
  auto r = Parse(
      "<Score name=\"best\" src=\"best.dat\">"
      "<resinst type=\"string\" name=\"title\" value=\"Hi %22you%22\"/>"
      "<resinst type=\"string\" name=\"AUTHOR\" value=\"me\"/>"
      "<resinst type=\"int\" name=\"score\" value=\"5\"/>"
      "<resinst type=\"string\" name=\"nofield\" value=\"x\"/>"
      "</Score>");
  ASSERT_TRUE(r);
  auto* custom = dynamic_cast<TCustomResource*>(r.get());
  ASSERT_TRUE(custom);
  // The tree takes the resource over and r is empty from here on, so the test goes on with the
  // returned pointer, which is good until Remove.
  TResource* attached = root_->Add(std::move(r));
  ASSERT_EQ(Run("o = _n_getResource(\"best\"); print(o.describe()); print(o.getName());"
                "print(o.getFullPath()); print(o.getURL());"),
            0);
  ASSERT_EQ(output_.prints.size(), 4u);
  // score is not a string entry and no constructor ran: it stays unset.
  EXPECT_EQ(output_.prints[0], "Hi \"you\"/me/");
  EXPECT_EQ(output_.prints[1], "best");
  EXPECT_EQ(output_.prints[2], "best");
  EXPECT_EQ(output_.prints[3], PageFolder() + "\\best.dat");
  EXPECT_EQ(Saved(*attached),
            "<Score name=\"best\" src=\"best.dat\">\r\n"
            " <resinst type=\"string\" name=\"title\" value=\"Hi %22you%22\"/>"
            " <resinst type=\"string\" name=\"author\" value=\"me\"/></Score>|");
  // What is written reads back to the same strings.
  auto again = Parse(Saved(*attached).substr(0, Saved(*attached).size() - 1));
  // The old resource goes first because the new one has the same name, and the lookup of "best"
  // has to find the one read back.
  root_->Remove(attached);
  root_->Add(std::move(again));
  output_ = {};
  ASSERT_EQ(Run("print(_n_getResource(\"best\").describe());"), 0);
  EXPECT_EQ(output_.prints, std::vector<std::string>{"Hi \"you\"/me/"});
}

TEST_F(CustomResources, OnInitDecidesHowAPassCountsTheResource) {
  auto r = Parse("<Score name=\"s\"/>");
  ASSERT_TRUE(r);
  // $answer is still 2 from SetUp, which counts as done.
  EXPECT_TRUE(r->Initialize());
  Run("$answer = 3;");
  // An answer of 3 counts as failed, and Initialize turns that into an exception.
  EXPECT_THROW(r->Initialize(), EResourceError);
  // An answer of 1 means "not yet". As no pass makes progress, Initialize gives up with an error
  // and does not loop for ever.
  Run("$answer = 1;");
  try {
    r->Initialize();
    FAIL() << "a resource that stays pending must end the passes";
  } catch (const EResourceError& e) {
    EXPECT_EQ(e.Message(), "Recursive Inheritance");
  }
  // The hand-over global does not keep the object.
  EXPECT_EQ(Global("$_tmp_val1").tag, tvInt);
}

TEST_F(CustomResources, DestroyingTheResourceTellsItsObject) {
  auto r = Parse("<Score name=\"s\"/>");
  // Deleting the resource runs the object's onDestroy, which raises $gone from 0 to 1.
  r.reset();
  EXPECT_EQ(GlobalText("$gone"), "1");
}

TEST_F(CustomResources, APageEntryIsSavedUnderItsClassName) {
  // Project pages are resources of the kernel's own classes.customres.Page;
  // the element is written back under the class's name.
  auto r = Parse("<page name=\"title\" src=\"title.cmml\"/>");
  ASSERT_TRUE(r);
  std::string saved = Saved(*r);
  // rfind with position 0 tests for a prefix, so the rest of the path is left open. The lower-case
  // tag comes back as "Page".
  EXPECT_EQ(saved.rfind("<Page name=\"title\" src=\"", 0), 0u) << saved;
}

// The browserURL attribute is what marks an element as old. Such an element shows a message, gets
// no script object and loses the attribute when saved.
TEST_F(CustomResources, AnOldRankingElementGetsNoObjectButKeepsItsPlace) {
  AddClass("Ranking", "extends classes.customres.CustomResource;\n", "classes.customres");
  output_ = {};
  auto r = Parse("<Ranking name=\"net\" browserURL=\"http://old.example/\"/>");
  ASSERT_TRUE(r);
  EXPECT_EQ(output_.shown,
            std::vector<std::string>{
                "This page are created by older version of Lumov: Ranking on the Net disabled."});
  EXPECT_NE(r->ScriptObjectCell().tag, tvObject);
  EXPECT_EQ(Saved(*r), "<Ranking name=\"net\"/>|");
  TInitContext context;
  r->InitStep(context);
  // The step adds to none of the three counts, so the element neither holds up a pass nor makes it
  // fail.
  EXPECT_EQ(context.pending + context.done + context.failed, 0);
  // Without the old attribute it is an ordinary custom resource.
  auto fresh = Parse("<Ranking name=\"net\"/>");
  EXPECT_EQ(fresh->ScriptObjectCell().tag, tvObject);
}

TEST_F(CustomResources, TagsWithoutAClassAreNoResources) {
  output_ = {};
  EXPECT_FALSE(Parse("<Unknown name=\"u\"/>"));
  EXPECT_FALSE(Parse("<score name=\"u\"/>") == nullptr);  // class names ignore case
  // The list holds one message, so the lower-case tag was accepted without a complaint.
  EXPECT_EQ(output_.shown, std::vector<std::string>{"Unknown: Invalid Tag Name"});
}

TEST_F(CustomResources, NativesGivenNoResourceAnswerZeroOrNull) {
  for (const TNativeEntry& e : CustomResourceNatives()) {
    // An integer, a native value that names no resource and null must all give the integer 0. The
    // 7 passed first differs from it, so an untouched value would show.
    for (TValue arg : {IntValue(5), NativeValue(999999), NullValue()}) {
      TNativeInvocation call(IntValue(7), {arg});
      call.Call(e.routine);
      EXPECT_EQ(call.Result().tag, tvInt) << e.name;
      EXPECT_EQ(call.Result().payload, 0u) << e.name;
    }
  }
  // These two natives answer null, not 0, when they get no resource.
  for (const char* name : {"_n_getSubRes", "_n_getCustomRes"}) {
    TNativeInvocation call(IntValue(7), {IntValue(5)});
    call.Call(Routine(BuiltInResourceNatives(), "BuiltInResource", name));
    EXPECT_EQ(call.Result().tag, tvNull) << name;
  }
}

TEST_F(CustomResources, BuiltInResourcesListTheirItems) {
  ASSERT_EQ(Run("io = _n_getResource(\"classes.io\"); items = io.getSubRes(); print(items.size());"
                "for (h in items) { b = new BuiltInResource(h); print(b.getSubRes()); }"
                "print(io.getCustomRes());"),
            0);
  // One size, six items and the final getCustomRes make 1 + 6 + 1 = 8 prints. The items have no
  // resources below them, so each prints null.
  ASSERT_EQ(output_.prints.size(), 8u);
  EXPECT_EQ(output_.prints[0], "6");
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(output_.prints[i], "null");
  EXPECT_EQ(output_.prints[7], "null");
}

}  // namespace
}  // namespace lumov::testing
