// FileReader, FileWriter and the file natives of Object: what scripts read
// and write, the names they may use, and the ways out of the files folder
// that must stay shut.
#include <sys/stat.h>
#include <unistd.h>

#include "unit/resources/files/file_kernel_fixture.h"

namespace lumov::testing {
namespace {

using FileAccess = KernelLibraryTest;

// writeLn adds no line end of its own; newLine writes the CR LF. So the empty second line shows up
// as two line ends in a row, and 42 ends the file without one.
TEST_F(FileAccess, LinesWrittenByOneScriptAreReadBackByAnother) {
  ASSERT_EQ(Run("w = new FileWriter(\"notes.txt\");\n"
                "w.writeLn(\"first\"); w.newLine();\n"
                "w.writeLn(\"\"); w.newLine();\n"
                "w.writeLn(42); w.close();\n"),
            0);
  EXPECT_EQ(ReadHostFile(FilesHost("notes.txt")), "first\r\n\r\n42");
  ASSERT_EQ(Run("r = new FileReader(\"notes.txt\");\n"
                "while (!r.eof()) print(\"[\" + r.readLn() + \"]\");\n"
                "print(r.readLn()); r.close();\n"),
            0);
  // The last line has no line end and still comes back; then null.
  EXPECT_EQ(output_.prints, (std::vector<std::string>{"[first]", "[]", "[42]", "null"}));
}

TEST_F(FileAccess, ReadLnDropsEveryCrAndReadAnswersBytesThenNull) {
  // readLn takes everything up to the first LF and drops both CRs, giving "ab". What is left is
  // 0xFF and LF, read as 255 and 10, then null at the end.
  WriteHostFile(FilesHost("crlf.txt"), "a\rb\r\n\xff\n");
  ASSERT_EQ(Run("r = new FileReader(\"crlf.txt\");\n"
                "print(r.readLn());\n"
                "print(r.read()); print(r.read()); print(r.read()); print(r.eof());\n"),
            0);
  EXPECT_EQ(output_.prints, (std::vector<std::string>{"ab", "255", "10", "null", "1"}));
}

TEST_F(FileAccess, ReadsAcrossTheBufferBoundaryAndEndsExactly) {
  std::string bytes;
  // 8197 bytes: two blocks of 4096 and a rest of 5, so the reader has to refill and then end on a
  // partial block. The factor 7 runs through all byte values, so 0xFF must not be taken for the
  // end.
  for (int i = 0; i < 4096 * 2 + 5; ++i) bytes += static_cast<char>(i * 7);
  WriteHostFile(FilesHost("big.bin"), bytes);
  ASSERT_EQ(Run("r = new FileReader(\"big.bin\"); n = 0; sum = 0;\n"
                "while (!r.eof()) { sum = sum + r.read(); n++; }\n"
                "print(n); print(sum); print(r.read());\n"),
            0);
  int64_t sum = 0;
  // Summed as unsigned bytes, since read answers 0 to 255; a plain char could count 0xFF as -1.
  for (char c : bytes) sum += static_cast<uint8_t>(c);
  EXPECT_EQ(output_.prints,
            (std::vector<std::string>{std::to_string(bytes.size()), std::to_string(sum), "null"}));
}

TEST_F(FileAccess, WritesMoreThanOneBufferAndKeepsEveryByte) {
  // Only the low eight bits of a value are written: i wraps after 255, -1 becomes 0xFF, and 256 +
  // 65 becomes 65, the letter A.
  ASSERT_EQ(Run("w = new FileWriter(\"big.bin\"); i = 0;\n"
                "while (i < 9000) { w.write(i); i++; }\n"
                "w.write(-1); w.write(256 + 65); w.close();\n"),
            0);
  std::string bytes = ReadHostFile(FilesHost("big.bin"));
  ASSERT_EQ(bytes.size(), 9002u);
  for (int i = 0; i < 9000; ++i) ASSERT_EQ(static_cast<uint8_t>(bytes[i]), i & 0xFF) << i;
  // Two literals, because in "\xffA" the A would be read as another hex digit.
  EXPECT_EQ(bytes.substr(9000),
            "\xff"
            "A");
}

TEST_F(FileAccess, NamesLoseTheirSeparatorsAndStayInTheFilesFolder) {
  // Names pass through two levels of escaping: four backslashes here are two in the script source
  // and one in the name the script passes.
  struct TCase {
    std::string name;  // as the script gives it
    std::string file;  // the file made in files, "" when refused
  };
  const TCase cases[] = {
      {"a:b/c\\\\d", "abcd"},
      {"", "untitled"},
      {"/etc/passwd", "etcpasswd"},
      {"C:\\\\x.txt", "Cx.txt"},
      {"..\\\\..\\\\up.txt", "....up.txt"},
      {"..", ""},
      {".", ""},
      {"\\\\", ""},
  };
  for (const TCase& c : cases) {
    // Run adds to the collected prints, so they are cleared for each case.
    output_ = {};
    ASSERT_EQ(Run("w = new FileWriter(\"" + c.name + "\"); print(w.isOpen()); w.close();"), 0);
    EXPECT_EQ(output_.prints, std::vector<std::string>{c.file.empty() ? "0" : "1"}) << c.name;
    if (!c.file.empty()) {
      EXPECT_TRUE(fs::is_regular_file(FilesHost(c.file))) << c.name;
    }
  }
  // Nothing was made outside the files folder.
  for (const auto& e : fs::directory_iterator(PageHost())) {
    // Even the refused names must leave the page folder with nothing but "files" in it.
    EXPECT_EQ(e.path().filename(), "files");
  }
}

TEST_F(FileAccess, DoubleByteNamesKeepTheirSecondBytes) {
  // "ソ" is 0x83 0x5C in the kernel's code page: its second byte is "\".
  std::string name = "\x83\x5C.txt";
  // The native is called directly with the raw bytes, so no script source or string literal has to
  // carry the 0x5C. Dropping separators byte by byte would break the character in two.
  TNativeInvocation open(NullValue(), {NullValue(), Str(name)});
  open.Call(Routine(FileNatives(), "FileWriter", "_n_FileWriter"));  // _n_FileWriter
  ASSERT_EQ(open.Result().tag, tvNative);
  TNativeInvocation close(NullValue(), {open.Result()});
  close.Call(Routine(FileNatives(), "FileWriter", "_n_close"));
  // On the host the file has the Unicode name, so the two bytes were converted as one character.
  EXPECT_TRUE(fs::is_regular_file(FilesHost("\u30bd.txt")));
}

TEST_F(FileAccess, MissingFilesAndNoPageOpenNothing) {
  ASSERT_EQ(
      Run("r = new FileReader(\"none.txt\"); print(r.isOpen()); print(fileExists(\"none.txt\"));"
          "print(deleteFile(\"none.txt\")); print(moveFile(\"none.txt\", \"b\"));"),
      0);
  EXPECT_EQ(output_.prints, (std::vector<std::string>{"0", "0", "0", "0"}));
  WriteHostFile(FilesHost("here.txt"), "x");
  // The file is still on disk; without a current page there is no folder to look in, so both the
  // lookup and the writer answer 0.
  ClearCurrentPageFolder();
  output_ = {};
  ASSERT_EQ(
      Run("print(fileExists(\"here.txt\")); w = new FileWriter(\"new.txt\"); print(w.isOpen());"),
      0);
  EXPECT_EQ(output_.prints, (std::vector<std::string>{"0", "0"}));
}

TEST_F(FileAccess, TheWriterMakesAMissingFilesFolder) {
  fs::remove_all(FilesHost());
  ASSERT_EQ(Run("w = new FileWriter(\"s.txt\"); w.writeLn(\"ok\"); w.close();"), 0);
  EXPECT_EQ(ReadHostFile(FilesHost("s.txt")), "ok");
}

TEST_F(FileAccess, ExistsMoveAndDeleteWorkInsideTheFolder) {
  WriteHostFile(FilesHost("a.txt"), "A");
  WriteHostFile(FilesHost("taken.txt"), "T");
  // A.TXT finds a.txt, so lookups ignore case. The first move is refused because its target exists
  // and leaves a.txt in place, which is why the second move can still succeed.
  ASSERT_EQ(Run("print(fileExists(\"a.txt\")); print(fileExists(\"A.TXT\"));"
                "print(moveFile(\"a.txt\", \"taken.txt\"));"
                "print(moveFile(\"a.txt\", \"b.txt\"));"
                "print(fileExists(\"a.txt\")); print(deleteFile(\"b.txt\")); "
                "print(fileExists(\"b.txt\"));"),
            0);
  EXPECT_EQ(output_.prints, (std::vector<std::string>{"1", "1", "0", "1", "0", "1", "0"}));
  // Moving onto an existing file never replaces it.
  EXPECT_EQ(ReadHostFile(FilesHost("taken.txt")), "T");
}

TEST_F(FileAccess, SymbolicLinksNeverLeadOutOfTheFolder) {
  fs::path secret = scratch_ / "secret.txt";
  WriteHostFile(secret, "secret");
  // The link itself lies inside the files folder; only its target is outside. A check of the name
  // alone would let it through.
  fs::create_symlink(secret, FilesHost("link.txt"));
  ASSERT_EQ(Run("r = new FileReader(\"link.txt\"); print(r.isOpen());"
                "print(fileExists(\"link.txt\"));"
                "w = new FileWriter(\"link.txt\"); print(w.isOpen()); w.writeLn(\"x\"); w.close();"
                "print(deleteFile(\"link.txt\"));"
                "print(moveFile(\"link.txt\", \"moved.txt\"));"),
            0);
  EXPECT_EQ(output_.prints, (std::vector<std::string>{"0", "0", "0", "0", "0"}));
  EXPECT_EQ(ReadHostFile(secret), "secret");
  // Deleting and moving are refused for the link too, so it must still be there along with the
  // untouched target.
  EXPECT_TRUE(fs::is_symlink(FilesHost("link.txt")));
}

TEST_F(FileAccess, AFilesFolderThatIsALinkIsRefused) {
  fs::path elsewhere = scratch_ / "elsewhere";
  fs::create_directories(elsewhere);
  WriteHostFile(elsewhere / "data.txt", "outside");
  fs::remove_all(FilesHost());
  // Here the folder is the link and data.txt in it is an ordinary file, so checking only the last
  // part of the path would miss it.
  fs::create_directory_symlink(elsewhere, PageHost("files"));
  ASSERT_EQ(
      Run("r = new FileReader(\"data.txt\"); print(r.isOpen()); print(fileExists(\"data.txt\"));"
          "w = new FileWriter(\"made.txt\"); print(w.isOpen());"),
      0);
  EXPECT_EQ(output_.prints, (std::vector<std::string>{"0", "0", "0"}));
  EXPECT_FALSE(fs::exists(elsewhere / "made.txt"));
}

TEST_F(FileAccess, FoldersAndFifosAreNoFiles) {
  // deleteFile must refuse a folder even when it is empty and could be removed.
  fs::create_directories(FilesHost("sub"));
  ASSERT_EQ(mkfifo(FilesHost("pipe").c_str(), 0600), 0);
  // A FIFO without a writer would hold an ordinary open forever.
  ASSERT_EQ(Run("a = new FileReader(\"pipe\"); print(a.isOpen()); b = new FileReader(\"sub\"); "
                "print(b.isOpen());"
                "c = new FileWriter(\"pipe\"); print(c.isOpen()); print(fileExists(\"sub\"));"
                "print(deleteFile(\"sub\"));"),
            0);
  EXPECT_EQ(output_.prints, (std::vector<std::string>{"0", "0", "0", "0", "0"}));
  EXPECT_TRUE(fs::is_directory(FilesHost("sub")));
}

TEST_F(FileAccess, ForgedStaleAndForeignHandlesDoNothing) {
  WriteHostFile(FilesHost("r.txt"), "abc");
  TNativeInvocation open(NullValue(), {NullValue(), Str("r.txt")});
  open.Call(Routine(FileNatives(), "FileReader", "_n_FileReader"));  // _n_FileReader
  TValue reader = open.Result();
  ASSERT_EQ(reader.tag, tvNative);
  TNativeInvocation openWriter(NullValue(), {NullValue(), Str("w.txt")});
  openWriter.Call(Routine(FileNatives(), "FileWriter", "_n_FileWriter"));
  TValue writer = openWriter.Result();

  // The result starts out as the receiver, so a native that does nothing leaves 77 to be found
  // afterwards.
  const TValue receiver = IntValue(77);
  // In turn: a handle number that was not given out here, a value of the wrong type, a live handle
  // of the other class, and null. Each is tried on the natives of both classes.
  for (TValue handle : {NativeValue(12345), IntValue(5), writer, NullValue()}) {
    for (const TNativeEntry& e : FileNatives()) {
      // The two opening natives take a name, not a handle, so they are left out.
      if (std::string(e.name).starts_with("_n_File")) continue;
      // The writer's handle is valid for FileWriter's own natives, which would really act on it;
      // it counts as foreign only for FileReader.
      bool own = handle.tag == tvNative && handle.payload == writer.payload &&
                 std::string(e.className) == "FileWriter";
      if (own) continue;
      TNativeInvocation call(receiver, {handle, IntValue(65)});
      call.Call(e.routine);
      EXPECT_EQ(call.Result().payload, 77u) << e.className << "." << e.name;
    }
  }
  TNativeInvocation close(receiver, {reader});
  close.Call(Routine(FileNatives(), "FileReader", "_n_close"));  // _n_close
  // The same handle value after closing. The file holds "abc" and nothing was read from it, so a
  // handle still alive would answer 97 instead of leaving 77.
  TNativeInvocation again(receiver, {reader});
  again.Call(Routine(FileNatives(), "FileReader", "_n_read"));  // _n_read on the closed handle
  EXPECT_EQ(again.Result().payload, 77u);
}

TEST_F(FileAccess, TooFewArgumentsAnswerNothing) {
  for (const TNativeEntry& e : FileObjectNatives()) {
    // With an empty argument list each native has to check the count before it reads an argument;
    // the 9 left in the result shows that it answered nothing.
    TNativeInvocation call(IntValue(9), {});
    call.Call(e.routine);
    EXPECT_EQ(call.Result().payload, 9u) << e.name;
  }
}

}  // namespace
}  // namespace lumov::testing
