// Files named by a path below one of the game's folders: record files in the
// page folder and game media, reached through the confined walk name by name.
#include "resources/files/file_sandbox.h"
#include "resources/files/game_media_file.h"
#include "resources/files/kernel_files.h"
#include "unit/resources/files/file_kernel_fixture.h"

namespace lumov::testing {
namespace {

using PageFolderFiles = KernelLibraryTest;

// "表" in code page 932 is 0x95 0x5C: its second byte is the separator's.
const std::string kTable = "\x95\x5C";

TEST(PathComponents, SeparatorsInsideDoubleByteCharactersDoNotSplitANameUp) {
  struct TCase {
    std::string path;
    std::vector<std::string> components;
  };
  const std::vector<TCase> cases = {
      {"C:\\page\\one.map", {"one.map"}},
      {"C:\\page\\maps\\\\one.map", {"maps", "one.map"}},
      {"C:\\page\\maps/one.map", {"maps", "one.map"}},
      {"C:\\page\\", {}},
      {"C:\\page\\" + kTable + ".map", {kTable + ".map"}},
      {"C:\\page\\" + kTable + "\\" + kTable, {kTable, kTable}},
      {"C:\\page\\x" + kTable, {"x" + kTable}},
      {"C:\\page\\\x95", {"\x95"}},  // a lead byte cut off at the end
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(ComponentsBelow(c.path, "C:\\page"), c.components) << c.path;
  }
}

TEST_F(PageFolderFiles, ANameWithADoubleByteCharacterEndingInABackslashIsReached) {
  fs::create_directories(PageHost("表"));
  WriteHostFile(PageHost("表.map"), "top");
  WriteHostFile(PageHost("表/one.map"), "below");
  for (const auto& [path, bytes] : {std::pair<std::string, std::string>{kTable + ".map", "top"},
                                    {kTable + "\\one.map", "below"}}) {
    std::unique_ptr<THostFile> file = OpenInPageFolder(path, TConfinedOpen::kRead);
    ASSERT_TRUE(file) << path;
    std::string read;
    ASSERT_TRUE(file->ReadAll(read, 100));
    EXPECT_EQ(read, bytes);
    TMediaRead media = ReadGameMedia(PageFolder() + "\\" + path);
    EXPECT_EQ(media.status, TMediaReadStatus::kOk) << media.problem;
    EXPECT_EQ(media.bytes, bytes);
  }
  // A script names it as a person types it.
  WriteHostFile(PageHost("表.map"), std::string(kAccessibleFileHeader) + "A");
  ASSERT_EQ(Run("r = new ResourceReader(\"" + kTable +
                ".map\"); print(r.open()); print(r.read()); r.close();"),
            0);
  EXPECT_EQ(output_.prints, (std::vector<std::string>{"1", "65"}));
}

}  // namespace
}  // namespace lumov::testing
