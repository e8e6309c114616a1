// The trailer after a class file's records: read back from the end of the
// bytes whatever the records hold, an item added after the two it has today
// passed by, and a cut or a damaged end refused.
#include "frontend/class_file_trailer.h"

#include <gtest/gtest.h>

#include <string>

#include "frontend/byte_encoding.h"

namespace lumov::testing {
namespace {

TEST(ClassFileTrailer, IsReadBackFromTheEndOfTheRecords) {
  std::string bytes = "records of any length";
  AppendClassFileTrailer(bytes, {"\\home\\a\\Ship.lumov", "0123456789abcdef"});
  const std::optional<TClassFileTrailer> trailer = ReadClassFileTrailer(bytes);
  ASSERT_TRUE(trailer);
  EXPECT_EQ(trailer->source, "\\home\\a\\Ship.lumov");
  EXPECT_EQ(trailer->compiler, "0123456789abcdef");
  EXPECT_FALSE(HasPreFingerprintTrailer(bytes));
}

TEST(ClassFileTrailer, AnItemAddedAfterTheKnownOnesIsPassedBy) {
  // A trailer of three items, as a later kernel may write: source, compiler,
  // then something this reader does not know.
  std::string items;
  PutString(items, "\\a\\B.lumov");
  PutString(items, "fedcba9876543210");
  PutString(items, "a later item");
  std::string bytes = "records" + items;
  PutInt(bytes, static_cast<uint32_t>(items.size()));
  bytes += "LTRL";
  const std::optional<TClassFileTrailer> trailer = ReadClassFileTrailer(bytes);
  ASSERT_TRUE(trailer);
  EXPECT_EQ(trailer->source, "\\a\\B.lumov");
  EXPECT_EQ(trailer->compiler, "fedcba9876543210");
}

TEST(ClassFileTrailer, ACutOrDamagedEndIsRefused) {
  std::string bytes = "records";
  AppendClassFileTrailer(bytes, {"\\a\\B.lumov", "fedcba9876543210"});
  struct TCase {
    const char* name;
    std::string bytes;
  };
  std::string longer = bytes;
  longer[longer.size() - 8] = '\x7f';  // a byte count past the file's start
  std::string noNul = bytes;
  noNul[noNul.size() - 9] = 'x';  // the fingerprint's NUL
  for (const TCase& c :
       {TCase{"nothing", ""}, TCase{"the mark cut", bytes.substr(0, bytes.size() - 1)},
        TCase{"a byte count past the start", longer}, TCase{"an item without its NUL", noNul}}) {
    EXPECT_FALSE(ReadClassFileTrailer(c.bytes)) << c.name;
  }
  // The trailer of a kernel before compilers were named is told apart.
  std::string old = "records\\a\\B.lumov";
  PutInt(old, 10);
  old += "LSRC";
  EXPECT_FALSE(ReadClassFileTrailer(old));
  EXPECT_TRUE(HasPreFingerprintTrailer(old));
}

// The records are summed in the trailer: a file cut short at a record
// boundary, or with a byte of its records changed, is damaged even though its
// trailer itself reads well.
TEST(ClassFileTrailer, RecordsThatNoLongerMatchTheirChecksumAreRefused) {
  const std::string records = "records of a class";
  std::string bytes = records;
  AppendClassFileTrailer(bytes, {"\\a\\B.lumov", "fedcba9876543210"});
  ASSERT_TRUE(ReadClassFileTrailer(bytes));
  std::string changed = bytes;
  changed[3] = 'X';
  const std::string trailer = bytes.substr(records.size());
  for (const auto& [name, damaged] :
       {std::pair<const char*, std::string>{"a changed byte", changed},
        {"records cut short", "records" + trailer}}) {
    EXPECT_FALSE(ReadClassFileTrailer(damaged)) << name;
  }
}

TEST(PageProgramTrailer, AWholeProgramOfItsPageIsIntactAndACutOrOtherOneIsNot) {
  std::string text = "$a=1;\r\n$b=2;\r\n";
  AppendPageProgramTrailer(text, "00000000000000aa");
  EXPECT_TRUE(IsIntactPageProgram(text, "00000000000000aa"));
  EXPECT_EQ(PageProgramPageHash(text), "00000000000000aa");
  EXPECT_FALSE(IsIntactPageProgram(text, "00000000000000bb")) << "another page's";
  std::string changed = text;
  changed[1] = 'c';
  for (size_t cut : {size_t{0}, size_t{5}, text.size() / 2, text.size() - 1}) {
    EXPECT_FALSE(IsIntactPageProgram(text.substr(0, cut), "00000000000000aa")) << cut;
  }
  EXPECT_FALSE(IsIntactPageProgram(changed, "00000000000000aa"));
  EXPECT_FALSE(IsIntactPageProgram("$a=1;\r\n", "00000000000000aa"));
}

}  // namespace
}  // namespace lumov::testing
