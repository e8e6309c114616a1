/*
 * Reads, links, creates and saves resource files on a real disk. The fixture makes a fresh scratch
 * folder, takes it as the resource base directory in kernel path form, and registers a test kind
 * for the class tag. A test then puts bytes on disk, loads or attaches them, and compares the
 * resulting tree, the saved lines or the bytes read back. The messages shown on the way are
 * gathered in rec. The base directory is shared state: relative names are looked up against it and
 * saved src values are written relative to it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/fs/host_fs.h"
#include "support/scratch_folder.h"
#include "unit/resources/tree/tree_fixture.h"

namespace lumov::testing {
namespace {

namespace fs = std::filesystem;

class ResourceFiles : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    dir_ = FreshTestFolder("resource-file-test");
    home_ = KernelPathFromHost(dir_.string());
    SetResourceBaseDir(home_);
    RegisterResourceKind("class", MakeTestKind);
  }
  // Undoes SetUp in reverse order: the class kind is unregistered and the folder removed before
  // the base fixture is torn down.
  void TearDown() override {
    RegisterResourceKind("class", nullptr);
    fs::remove_all(dir_);
    TreeTest::TearDown();
  }
  // Binary mode keeps CR LF and all other bytes as given. The stream is a temporary, so it is
  // flushed and closed when the statement ends, before a test loads the file.
  void Put(const std::string& relative, const std::string& bytes) {
    fs::create_directories((dir_ / relative).parent_path());
    std::ofstream(dir_ / relative, std::ios::binary) << bytes;
  }
  // The "<missing>" text tells an absent file from an empty one.
  std::string Get(const std::string& relative) {
    return ReadFileBytes(home_ + "\\" + relative).value_or("<missing>");
  }
  std::vector<std::string> Saved(TResource& r) {
    std::vector<std::string> lines;
    r.SaveTo(lines, "");
    return lines;
  }

  fs::path dir_;
  std::string home_;  // the test folder as a kernel path
};

// The link and class tags in the first file are not closed, yet the tags after them still become
// children of the kernel list, not of the unclosed tag.
TEST_F(ResourceFiles, AWindowsFileWithMixedCaseNamesAndALink) {
  // As written on Windows: CR LF, names in other cases than on disk.
  Put("Kernel/Resource.lumovres",
      "<resourcelist name=\"kernel\">\r\n"
      " <link src=\"Lib\\CLASSES.lumovres\">\r\n"
      " <class name=\"Boot\" src=\"Boot.lumov\" category=\"\">\r\n"
      " <bogus name=\"skipped\"/>\r\n"
      " <param name=\"after\" value=\"1\"/>\r\n"
      "</resourcelist>\r\n");
  // On disk this is lib/Classes.LUMOVRES while the link says Lib\CLASSES.lumovres, so the load
  // only works if each path part is matched without regard to case.
  Put("Kernel/lib/Classes.LUMOVRES",
      "<classlist name=\"classes\">\n"
      " <class name=\"Object\" src=\"lang\\Object.lumov\" category=\"lang\"/>\n"
      "</classlist>\n");
  auto kernel = LoadResourceFile("kernel\\resource.lumovres");
  ASSERT_TRUE(kernel);
  // Src keeps the spelling that was asked for, not the one found on disk.
  EXPECT_EQ(kernel->Src(), home_ + "\\kernel\\resource.lumovres");
  TResource* classes = kernel->FindChild("classes");
  ASSERT_NE(classes, nullptr);
  EXPECT_EQ(classes->Src(), home_ + "\\kernel\\Lib\\CLASSES.lumovres");
  // A src inside a linked file starts from that file's own folder: lang\Object.lumov read from
  // kernel\Lib becomes kernel\Lib\lang\Object.lumov.
  EXPECT_EQ(classes->FindChild("object")->Src(), home_ + "\\kernel\\Lib\\lang\\Object.lumov");
  EXPECT_EQ(kernel->FindChild("boot")->Src(), home_ + "\\kernel\\Boot.lumov");
  EXPECT_NE(kernel->FindChild("after"), nullptr);
  EXPECT_EQ(kernel->FindChild("skipped"), nullptr);
  // An unknown tag is reported and skipped without ending the load, which is why "after" was still
  // found above.
  EXPECT_EQ(rec.shown, std::vector<std::string>{"bogus: Invalid Tag Name"});

  // Written back inline, src relative to the base directory, and read back the same.
  SetResourceBaseDir(home_ + "\\Kernel");
  // The new base is spelled Kernel and the src values hold kernel; the prefix must still be
  // recognised, or the lines below would hold longer paths.
  std::vector<std::string> lines = Saved(*kernel);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "<resourcelist name=\"kernel\">",
                       " <resourcelist name=\"classes\">",
                       "  <class name=\"Object\" src=\"Lib\\lang\\Object.lumov\" mode=\"\"/>",
                       " </resourcelist>",
                       " <class name=\"Boot\" src=\"Boot.lumov\" mode=\"\"/>",
                       " <param name=\"after\" value=\"1\"/>",
                       "</resourcelist>",
                   }));
  // The clone must come out the same under this base, so relative src values survive the copy.
  auto clone = kernel->Clone();
  EXPECT_EQ(Saved(*clone), lines);
}

TEST_F(ResourceFiles, MissingFilesLoopsAndEmptyTexts) {
  EXPECT_THROW(LoadResourceFile("missing.lumovres"), EResourceError);
  // Named by its host path, as a person finds it.
  EXPECT_EQ(rec.shown, std::vector<std::string>{HostPathText(home_ + "\\missing.lumovres") +
                                                " is not found."});

  // A link to a missing file fails the load of the file that holds it; no partial list is
  // returned.
  Put("a.cmml", "<resourcelist name=\"a\"><link src=\"gone.cmml\"/></resourcelist>");
  EXPECT_THROW(LoadResourceFile("a.cmml"), EResourceError);

  // The file links to itself in another case, so the loop has to be noticed by a comparison that
  // ignores case.
  Put("loop.cmml", "<resourcelist><link src=\"LOOP.cmml\"/></resourcelist>");
  EXPECT_THROW(LoadResourceFile("loop.cmml"), EResourceError);
  // A loop through a second file: x opens y, which opens x again while x is still being read.
  Put("x.cmml", "<resourcelist><link src=\"y.cmml\"/></resourcelist>");
  Put("y.cmml", "<resourcelist><link src=\"x.cmml\"/></resourcelist>");
  EXPECT_THROW(LoadResourceFile("x.cmml"), EResourceError);
  // A file read twice side by side is not a loop.
  Put("leaf.cmml", "<param name=\"leaf\"/>");
  Put("twice.cmml",
      "<resourcelist><link src=\"leaf.cmml\"/><link src=\"leaf.cmml\"/></resourcelist>");
  auto twice = LoadResourceFile("twice.cmml");
  // Both copies stay in the list although they bear the same name.
  EXPECT_EQ(static_cast<TResourceList*>(twice.get())->Count(), 2);

  // Text without any tag gives a null resource, not an exception, so callers have to test for null
  // as well as catch.
  Put("empty.cmml", "just words");
  EXPECT_EQ(LoadResourceFile("empty.cmml"), nullptr);
  EXPECT_EQ(ParseResource(""), nullptr);
  // The file holds no line end, but the text comes back with CR LF after its line. The name is
  // again matched without regard to case.
  EXPECT_EQ(ReadTextFile(home_ + "\\LEAF.CMML").value_or(""), "<param name=\"leaf\"/>\r\n");
  EXPECT_FALSE(ReadTextFile(home_ + "\\none").has_value());
}

// Covers what each attach kind leaves behind: a list and a global need no file, while a class and
// a link get one written if it is not there yet.
TEST_F(ResourceFiles, AttachNewPreparesFilesForEveryKind) {
  TResource* list = AttachNew("", "usr.gen", TAttachKind::kList);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(root->Lookup("usr.gen"), list);
  EXPECT_EQ(list->Src(), "");

  TResource* g = AttachNew("", "usr.gen.$lives", TAttachKind::kGlobalValue);
  ASSERT_NE(g, nullptr);
  // A new global starts with the text "0", not with an empty one.
  EXPECT_EQ(static_cast<TGlobalValue*>(g)->InitText(), "0");

  TResource* cls = AttachNew(home_ + "\\Hero.lumov", "usr.classes.Hero", TAttachKind::kClass);
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->Name(), "Hero");
  EXPECT_EQ(cls->Src(), home_ + "\\Hero.lumov");
  EXPECT_EQ(Get("Hero.lumov"), "extends classes.lang.Object;\r\n");
  Put("Kept.lumov", "extends Hero;");
  AttachNew(home_ + "\\Kept.lumov", "usr.classes.Kept", TAttachKind::kClass);
  EXPECT_EQ(Get("Kept.lumov"), "extends Hero;");  // an existing file is left alone

  // For a link the file is written first with an empty list; what then sits at usr.stage has that
  // file as its Src.
  TResource* link = AttachNew(home_ + "\\stage.cmml", "usr.stage", TAttachKind::kLink);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(Get("stage.cmml"), "<resourcelist name=\"stage\">\r\n</resourcelist>\r\n");
  EXPECT_EQ(root->Lookup("usr.stage"), link);
  EXPECT_EQ(link->Src(), home_ + "\\stage.cmml");

  // The parent list has to exist already; it is not made on the way.
  EXPECT_EQ(AttachNew("", "nowhere.x", TAttachKind::kList), nullptr);

  // Without a maker for the class tag nothing can be attached, and the message is the same as for
  // an unknown tag in a file.
  RegisterResourceKind("class", nullptr);
  EXPECT_EQ(AttachNew(home_ + "\\C.lumov", "usr.classes.C", TAttachKind::kClass), nullptr);
  EXPECT_EQ(rec.shown.back(), "class: Invalid Tag Name");
}

TEST_F(ResourceFiles, SaveAtWritesTheResourceIntoItsFile) {
  Put("page.cmml", "<resourcelist name=\"page\"><param name=\"p\" value=\"v\"/></resourcelist>");
  ASSERT_TRUE(AttachAt("usr.page", LoadResourceFile("page.cmml")));
  // The change is made in memory only; SaveAt finds the file to write through the Src kept from
  // loading.
  static_cast<TfParam*>(root->Lookup("usr.page.p"))->SetValue("new");
  SaveAt("usr.page");
  EXPECT_EQ(Get("page.cmml"),
            "<resourcelist name=\"page\">\r\n <param name=\"p\" value=\"new\"/>\r\n"
            "</resourcelist>\r\n");
  SaveAt("usr.classes");
  // The whole list is compared, so this also shows that saving usr.page gave no message.
  EXPECT_EQ(rec.shown, std::vector<std::string>{"usr.classes Cannot be saved."});
  SaveAt("usr.none");  // finds nothing: does nothing
  EXPECT_EQ(rec.shown.size(), 1u);
}

}  // namespace
}  // namespace lumov::testing
