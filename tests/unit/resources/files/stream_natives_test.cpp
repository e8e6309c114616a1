// Record files with their 96-byte header, and byte data packed into base64
// text; the Temp names and the settings store.
#include "resources/files/kernel_files.h"
#include "unit/resources/files/file_kernel_fixture.h"

namespace lumov::testing {
namespace {

using RecordFiles = KernelLibraryTest;

// The old 13 bytes are gone after the write: only the header and the nine written bytes remain.
// Integers are stored lowest byte first, so 70000 (0x11170) becomes 70 11 01 00, and write(300)
// keeps just the low byte of 0x12C, which is 2c.
TEST_F(RecordFiles, AHeaderlessMapGetsTheHeaderAndIsReadBackAfterIt) {
  WriteHostFile(PageHost("stage.map"), "old map bytes");
  ASSERT_EQ(Run("w = new ResourceWriter(\"stage.map\"); print(w.open());"
                "w.writeInt(-2); w.writeInt(70000); print(w.write(300)); w.close();"),
            0);
  std::string bytes = ReadHostFile(PageHost("stage.map"));
  ASSERT_EQ(bytes.size(), 96u + 9u);
  EXPECT_EQ(bytes.substr(0, 96), kAccessibleFileHeader);
  EXPECT_EQ(bytes.substr(96), std::string("\xfe\xff\xff\xff\x70\x11\x01\x00\x2c", 9));
  // Cleared so that the prints and the empty console checked below come from the reading script
  // alone.
  output_ = {};
  ASSERT_EQ(Run("r = new ResourceReader(\"stage.map\"); print(r.open());"
                "print(r.readInt()); print(r.readInt()); print(r.readInt()); print(r.read());"
                "print(r.read()); r.close();"),
            0);
  // Fewer than four bytes left: readInt answers null (and has used them up).
  EXPECT_EQ(output_.prints, (std::vector<std::string>{"1", "-2", "70000", "null", "null", "null"}));
  EXPECT_EQ(output_.console, std::vector<std::string>{});
}

// Without the header a .map still opens, with a warning on the console, and nothing is skipped:
// the four bytes 01 00 00 00 read as 1.
TEST_F(RecordFiles, ReadingAHeaderlessMapStartsAtItsFirstByte) {
  WriteHostFile(PageHost("raw.map"), std::string("\x01\x00\x00\x00", 4));
  ASSERT_EQ(Run("r = new ResourceReader(\"raw.map\"); print(r.open()); print(r.readInt());"), 0);
  EXPECT_EQ(output_.prints, (std::vector<std::string>{"1", "1"}));
  EXPECT_EQ(output_.console, std::vector<std::string>{"warning: not a lumov accessible"});
}

// Only the exact lower-case extension .map excuses a missing header. For other names open answers
// 0 to the reader and the writer alike, and the script itself goes on without an error.
TEST_F(RecordFiles, OtherFilesWithoutTheHeaderAreRefusedAndLeftAlone) {
  struct TCase {
    std::string file, contents;
  };
  // A header cut short, another extension, ".MAP" in capitals, no extension.
  for (const TCase& c : {TCase{"short.dat", "LUMOV_ACCESS"}, TCase{"notes.txt", "plain text"},
                         TCase{"big.MAP", "xx"}, TCase{"plain", ""}}) {
    WriteHostFile(PageHost(c.file), c.contents);
    output_ = {};
    // The reader runs before the writer in one script, so the console holds the reader's two lines
    // first and then the writer's two.
    ASSERT_EQ(Run("r = new ResourceReader(\"" + c.file +
                  "\"); print(r.open());"
                  "w = new ResourceWriter(\"" +
                  c.file + "\"); print(w.open());"),
              0);
    EXPECT_EQ(output_.prints, (std::vector<std::string>{"0", "0"})) << c.file;
    EXPECT_EQ(output_.console,
              (std::vector<std::string>{
                  "warning: not a lumov accessible", "not a valid file. read aborted",
                  "warning: not a lumov accessible", "not a valid file. not wrote"}))
        << c.file;
    // A refused writer must not have truncated the file on the way to its answer.
    EXPECT_EQ(ReadHostFile(PageHost(c.file)), c.contents);
  }
}

// The header alone makes a file writable here, whatever its extension. The old contents after it
// are dropped, not overlaid: the result ends in "A", not in "Ald".
TEST_F(RecordFiles, AnAccessibleFileOfAnyNameIsRewritten) {
  WriteHostFile(PageHost("save.dat"), std::string(kAccessibleFileHeader) + "old");
  ASSERT_EQ(Run("w = new ResourceWriter(\"save.dat\"); w.open(); w.write(65); w.close();"), 0);
  EXPECT_EQ(ReadHostFile(PageHost("save.dat")), std::string(kAccessibleFileHeader) + "A");
}

// Unlike a file without the header, where open answers 0, these paths end the script with status
// 2, so print(1) is never reached.
TEST_F(RecordFiles, MissingFilesAndPathsOutsideThePageAreRunTimeErrors) {
  fs::path outside = scratch_ / "outside.map";
  WriteHostFile(outside, std::string(kAccessibleFileHeader) + "keep");
  std::string absoluteOutside = KernelPathFromHost(outside.string());
  fs::create_symlink(outside, PageHost("link.map"));
  std::string absoluteLiteral = Lit(absoluteOutside);
  // These are pieces of script source, so a backslash is escaped once for C++ and once more for
  // the script: four here stand for one in the path. "link.map" has a harmless name inside the
  // page folder but is a symbolic link to the outside file, and the "files" path goes down one
  // folder before climbing out.
  const std::string literals[] = {"missing.map",
                                  "..\\\\outside.map",
                                  absoluteLiteral,
                                  "link.map",
                                  "files\\\\..\\\\..\\\\outside.map",
                                  ""};
  for (const std::string& literal : literals) {
    for (const char* cls : {"ResourceReader", "ResourceWriter"}) {
      output_ = {};
      EXPECT_EQ(Run(std::string("x = new ") + cls + "(\"" + literal + "\"); x.open(); print(1);"),
                2)
          << cls << " " << literal;
      EXPECT_TRUE(output_.prints.empty());
    }
  }
  // Several of the paths above lead to this file, so a writer that opened it before refusing would
  // show here as lost bytes.
  EXPECT_EQ(ReadHostFile(outside), std::string(kAccessibleFileHeader) + "keep");
}

// The file is written through a relative path and read back through the absolute one with the
// folder in capitals, so both spellings must reach the same file. The map starts out empty, which
// the writer accepts like any headerless .map.
TEST_F(RecordFiles, AFileBelowThePageFolderIsReached) {
  fs::create_directories(PageHost("maps"));
  WriteHostFile(PageHost("maps/one.map"), "");
  ASSERT_EQ(
      Run("w = new ResourceWriter(\"maps\\\\one.map\"); print(w.open()); w.writeInt(5); w.close();"
          "r = new ResourceReader(\"" +
          Lit(PageFolder() + "\\MAPS\\one.map") +
          "\"); r.open();"
          "print(r.readInt());"),
      0);
  EXPECT_EQ(output_.prints, (std::vector<std::string>{"1", "5"}));
}

// Each call starts with 3 as its receiver, and that value must still be the result afterwards: a
// native that does not know the handle leaves the answer alone. _n_init is passed over because it
// takes no existing handle but makes one.
TEST_F(RecordFiles, ForgedHandlesDoNothing) {
  for (const TNativeEntry& e : ResourceStreamNatives()) {
    if (std::string(e.name) == "_n_init") continue;
    TNativeInvocation call(IntValue(3), {NativeValue(0x00ABCDEF), IntValue(1)});
    call.Call(e.routine);
    EXPECT_EQ(call.Result().payload, 3u) << e.className << "." << e.name;
  }
}

using BinaryText = KernelLibraryTest;

// The last case reaches the end of the alphabet: the bytes fb ff 00 split into the six-bit values
// 62, 63, 60 and 0, which are "+", "/", "8" and "A".
TEST_F(BinaryText, Base64FollowsTheStandardAlphabetAndFill) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\xfb\xff\x00", 3), "+/8A"},
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(EncodeBase64(bytes), text);
    std::string decoded = DecodeBase64(text);
    // Fill characters come back as zero bytes.
    EXPECT_EQ(decoded.substr(0, bytes.size()), bytes);
    // Each whole group of four characters gives three bytes, fill included: "Zg==" decodes to "f"
    // and two zero bytes. Callers that need the true length must keep it themselves.
    EXPECT_EQ(decoded.size(), (text.size() / 4) * 3);
  }
  EXPECT_EQ(DecodeBase64("Zm9"), "");  // an incomplete group gives nothing
  EXPECT_EQ(DecodeBase64("Zm9vZ"), "foo");
  EXPECT_EQ(DecodeBase64("!!!!"), std::string(3, '\0'));  // strangers count as 0
}

// The integer 1 is four bytes, but its text "AQAAAA==" decodes to six. The second readInt
// therefore finds just two fill bytes and answers 0, where a ResourceReader would answer null.
// "AQA" is no whole group, decodes to nothing and also reads as 0.
TEST_F(BinaryText, IntegersGoThroughTextAndReadsPastTheEndAreZero) {
  ASSERT_EQ(Run("w = new BinWriter(); w.writeInt(1); t = w.toB64(); print(t); w.free();"
                "r = new BinReader(t); print(r.readInt()); print(r.readInt()); r.free();"
                "w = new BinWriter(); w.writeInt(-1); w.writeInt(305419896);"
                "r = new BinReader(w.toB64()); print(r.readInt()); print(r.readInt());"
                "r = new BinReader(\"AQA\"); print(r.readInt());"),
            0);
  EXPECT_EQ(output_.prints,
            (std::vector<std::string>{"AQAAAA==", "1", "0", "-1", "305419896", "0"}));
}

// Three kinds of bad handle are tried: one that was valid until it was freed, a native value that
// no _n_init gave out, and a plain integer. _n_free is among the natives called, so freeing a
// writer twice is covered too.
TEST_F(BinaryText, FreedAndForgedBuffersDoNothing) {
  TNativeInvocation make(NullValue(), {});
  make.Call(Routine(BinStreamNatives(), "BinWriter", "_n_init"));
  TValue writer = make.Result();
  TNativeInvocation free(NullValue(), {writer});
  free.Call(Routine(BinStreamNatives(), "BinWriter", "_n_free"));
  for (TValue handle : {writer, NativeValue(4242), IntValue(1)}) {
    for (const TNativeEntry& e : BinStreamNatives()) {
      if (std::string(e.name) == "_n_init") continue;
      TNativeInvocation call(IntValue(8), {handle, IntValue(1)});
      call.Call(e.routine);
      EXPECT_EQ(call.Result().payload, 8u) << e.className << "." << e.name;
    }
  }
}

// The home folder is cut off the front and separators, dots and dashes are dropped from the rest.
// A path outside home loses its drive and gets "@" in front, which sets it apart from names below
// home.
TEST(KernelFiles, TempNamesFollowThePathBelowHome) {
  EXPECT_EQ(TempName("C:\\Lumov\\Usr\\title.cmml", "i122_", "C:\\Lumov"),
            "C:\\Lumov\\Temp\\i122_Usrtitlecmml");
  EXPECT_EQ(TempName("C:\\Other\\a-b.cmml", "i122_", "C:\\Lumov"),
            "C:\\Lumov\\Temp\\i122_@Otherabcmml");
  EXPECT_EQ(TempDir("C:\\Lumov"), "C:\\Lumov\\Temp");
}

// Lines starting with "env:" are the settings, with either kind of line end, and other lines are
// carried along untouched. Keys are looked up without regard to case. Setting a key removes its
// old line and appends the new one, so statusBar moves from the front to behind a.c.
TEST(KernelFiles, SettingsAreReadFromCookiesAndReplacedByKey) {
  // The process id in the folder name keeps test runs at the same time from sharing a Cookies.ini.
  fs::path home =
      fs::path(LUMOV_BUILD_DIR) / "test-scratch" / ("cookies-" + std::to_string(getpid()));
  fs::create_directories(home / "Kernel");
  std::ofstream(home / "Kernel" / "Cookies.ini") << "env:statusBar=0\r\nother=1\nenv:a.c=dot\n";
  LoadSettings(KernelPathFromHost(home.string()));
  EXPECT_EQ(GetSetting("statusBar"), "0");
  EXPECT_EQ(GetSetting("STATUSBAR"), "0");
  EXPECT_EQ(GetSetting("missing"), "");
  SetSetting("statusBar", "1");
  // A key with pattern characters removes only its own lines.
  SetSetting("a.", "x");
  EXPECT_EQ(SettingLines(),
            (std::vector<std::string>{"other=1", "env:a.c=dot", "env:statusBar=1", "env:a.=x"}));
  // Loading from a home without the file empties the list instead of keeping the old lines. The
  // list outlives a test, so this also leaves no settings behind.
  LoadSettings(KernelPathFromHost((home / "nothing").string()));
  EXPECT_TRUE(SettingLines().empty());
  fs::remove_all(home);
}

}  // namespace
}  // namespace lumov::testing
