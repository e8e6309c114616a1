#include "frontend/class_file.h"

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "frontend/class_file_trailer.h"
#include "frontend/compiler_fingerprint.h"
#include "platform/fs/host_fs.h"
#include "resources/tree/home_directory.h"
#include "resources/tree/resource_paths.h"
#include "runtime/vm/function.h"
#include "runtime/vm/runtime_error.h"
#include "unit/frontend/compiler_fixture.h"

namespace lumov::testing {
namespace {

namespace fs = std::filesystem;

class ClassFileTest : public CompilerTest {
 protected:
  void SetUp() override {
    CompilerTest::SetUp();
    home_ = fs::path(LUMOV_BUILD_DIR) / "test-scratch" / ("classfile-" + std::to_string(getpid()));
    fs::remove_all(home_);
    fs::create_directories(home_);
    SetHomeDirectory(KernelPathFromHost(home_.string()));
  }
  void TearDown() override {
    SetHomeDirectory("");
    fs::remove_all(home_);
    CompilerTest::TearDown();
  }
  // A class whose source is a file below the home folder, compiled through
  // the driver (which reads or writes its class file).
  TRTTI* CompileFile(const std::string& name, const std::string& text) {
    fs::path src = home_ / (name + ".lumov");
    std::ofstream(src, std::ios::binary) << text;
    // Written a while ago, so the class file made now is clearly newer.
    fs::last_write_time(src, fs::file_time_type::clock::now() - std::chrono::seconds(10));
    auto cls = std::make_unique<TRTTI>(name);
    cls->SetSrc(KernelPathFromHost(src.string()));
    TRTTI* raw = static_cast<TRTTI*>(classes_->Add(std::move(cls)));
    sources_.push_back(text);
    CompileClass(*raw, sources_.back(), true);
    return raw;
  }
  fs::path home_;
};

TEST_F(ClassFileTest, NamesFollowTheSourcePathBelowHome) {
  auto cls = std::make_unique<TRTTI>("Foo");
  cls->SetSrc(KernelPathFromHost((home_ / "kernel" / "x" / "Foo.lumov").string()));
  EXPECT_EQ(ClassFileName(*cls),
            KernelPathFromHost((home_ / "Temp" / "c122_kernelxFoolumov").string()));
}

TEST_F(ClassFileTest, AClassIsRebuiltFromItsFileAndRunsTheSame) {
  TRTTI* first = CompileFile(
      "Keep", "function twice(v) { var w; w = v * 2; return w; } native nat; $k = twice(21);");
  ASSERT_TRUE(first->compiled);
  std::string file = ClassFileName(*first);
  ASSERT_TRUE(FileExists(file));

  // A second class of the same source reads the file instead of compiling.
  auto again = std::make_unique<TRTTI>("Keep2");
  again->SetSrc(first->Src());
  TRTTI* second = static_cast<TRTTI*>(classes_->Add(std::move(again)));
  ASSERT_TRUE(ReadClassFile(*second, file));
  EXPECT_TRUE(second->compiled);
  ASSERT_EQ(second->methods.size(), 2u);
  EXPECT_TRUE(second->methods[1]->IsNative());
  auto* twice = static_cast<TNormalFunction*>(second->FindMethod("twice"));
  EXPECT_EQ(twice->params, std::vector<std::string>{"v"});
  EXPECT_EQ(twice->locals, std::vector<std::string>{"w"});
  EXPECT_EQ(RunMain(second), 0);
  EXPECT_EQ(Global("$k"), "42");
}

TEST_F(ClassFileTest, ChangedSourcesOtherVersionsAndBrokenFilesAreNotUsed) {
  TRTTI* cls = CompileFile("Edited", "$e = 1;");
  std::string file = ClassFileName(*cls);
  std::optional<std::string> bytes = ReadFileBytes(file);
  ASSERT_TRUE(bytes);
  for (uint32_t version : {12199u, 12201u}) {
    std::string other = *bytes;
    std::memcpy(other.data(), &version, 4);
    WriteFileBytes(file, other);
    EXPECT_FALSE(ReadClassFile(*cls, file)) << version;
  }
  WriteFileBytes(file, bytes->substr(0, bytes->size() / 2));
  EXPECT_THROW(ReadClassFile(*cls, file), ERuntimeError);
  WriteFileBytes(file, *bytes);
  EXPECT_TRUE(ReadClassFile(*cls, file));
  // Editing the source (even within the two-second stamp) makes the file stale.
  std::ofstream(home_ / "Edited.lumov", std::ios::binary) << "$e = 2;";
  EXPECT_FALSE(ReadClassFile(*cls, file));
}

TEST_F(ClassFileTest, EmptySuperclassAndNativeOnlyRecords) {
  TRTTI* cls = CompileFile("Natives", "native only;");
  std::optional<std::string> bytes = ReadFileBytes(ClassFileName(*cls));
  ASSERT_TRUE(bytes);
  // version, stamp, then the empty superclass: length 1 and one NUL byte.
  EXPECT_EQ(bytes->substr(8, 5), std::string("\x01\x00\x00\x00\x00", 5));
  // no own fields, one method: kind and name only.
  std::string record = std::string("\x00\x00\x00\x00\x01\x00\x00\x00", 8) +
                       std::string("\x10\x00\x00\x00TNativeFunction\0", 20) +
                       std::string("\x05\x00\x00\x00only\0", 9);
  EXPECT_EQ(bytes->substr(13, record.size()), record);
}

// Folder names in double-byte text leave no trace in the file name, so two
// games' classes of one name share it; each still runs its own code.
TEST_F(ClassFileTest, SourcesThatShareAFileNameKeepTheirOwnCode) {
  const auto stamp = fs::file_time_type::clock::now() - std::chrono::seconds(10);
  std::vector<TRTTI*> classes;
  for (const char* folder : {"\xE3\x81\x82\xE3\x81\x84", "\xE3\x81\x86\xE3\x81\x88"}) {
    fs::create_directories(home_ / folder);
    const fs::path src = home_ / folder / "Foo.lumov";
    std::ofstream(src, std::ios::binary)
        << (classes.empty() ? "$which = \"first\";" : "$which = \"second\";");
    fs::last_write_time(src, stamp);
    auto cls = std::make_unique<TRTTI>("Foo" + std::to_string(classes.size()));
    cls->SetSrc(KernelPathFromHost(src.string()));
    classes.push_back(static_cast<TRTTI*>(classes_->Add(std::move(cls))));
  }
  const std::string plain = ClassFileName(*classes[0]);
  ASSERT_EQ(plain, ClassFileName(*classes[1]));  // before either file exists
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < classes.size(); ++i) {
      sources_.push_back(*ReadFileBytes(classes[i]->Src()));
      ASSERT_EQ(CompileClass(*classes[i], sources_.back(), true), 0);
      ASSERT_EQ(RunMain(classes[i]), 0);
      EXPECT_EQ(Global("$which"), i == 0 ? "first" : "second") << "round " << round;
    }
  }
  EXPECT_NE(ClassFileName(*classes[0]), ClassFileName(*classes[1]));
  EXPECT_TRUE(FileExists(ClassFileName(*classes[0])));
  EXPECT_TRUE(FileExists(ClassFileName(*classes[1])));
}

// A damaged cache file must never crash the kernel: every single-byte change
// of a class file either is refused (and the source is compiled instead) or
// loads code that checks out and runs to an ordinary end or error.
TEST_F(ClassFileTest, EveryDamagedByteIsRefusedOrRunsSafely) {
  TRTTI* cls = CompileFile("Damaged", R"(
function add(a, b) { var s, t; s = a + b; t = "sum " + s; return s; }
function loop(n) {
  var i, total;
  total = 0;
  for (i = 0; i < n; i++) { if (i % 2 == 0 && i > 1 || i == 3) total += i; else total -= 1; }
  while (total > 100) total = total - 7;
  return total;
}
function each(list) { var e, n; n = 0; for (e in list) n += 1; return n; }
count = 0;
$damagedTotal = add(2, 3) + loop(9);
other = new Damaged();
if (other is Damaged) count = other.loop(4);
count = each(null);
)");
  ASSERT_TRUE(cls->compiled);
  const std::string file = ClassFileName(*cls);
  const std::optional<std::string> original = ReadFileBytes(file);
  ASSERT_TRUE(original);
  int loaded = 0;
  for (size_t at = 8; at < original->size(); ++at) {
    const auto byte = static_cast<unsigned char>((*original)[at]);
    for (unsigned char value :
         {static_cast<unsigned char>(byte ^ 0x01), static_cast<unsigned char>(byte ^ 0x80),
          uint8_t{0x00}, uint8_t{0xFF}}) {
      if (value == byte) continue;
      std::string damaged = *original;
      damaged[at] = static_cast<char>(value);
      WriteFileBytes(file, damaged);
      auto copy = std::make_unique<TRTTI>("Damaged");
      copy->SetSrc(cls->Src());
      bool ok = false;
      try {
        ok = ReadClassFile(*copy, file);
      } catch (const ERuntimeError&) {
      }
      if (!ok) continue;
      ++loaded;
      TValue self = NullValue();
      SetObject(self, NewInstance(copy.get()));
      TProcess* p = CreateProcess(ObjectOf(self), nullptr);
      // A damaged jump may loop for ever: a few slices are enough.
      for (int slice = 0; slice < 20 && !p->halted; ++slice) lumov::Run(p, 0);
      if (!p->halted) Kill(p);
      Destroy(p);
      SetNull(self);
    }
  }
  // Most changes hit texts and numbers that still make a sound class.
  EXPECT_GT(loaded, 0);
  WriteFileBytes(file, *original);
}

// The class's records without the trailer the compiler wrote after them.
std::string RecordsOf(const std::string& bytes) {
  uint32_t body = 0;
  std::memcpy(&body, bytes.data() + bytes.size() - 8, 4);
  return bytes.substr(0, bytes.size() - 8 - body);
}

// The trailer of a kernel from before compilers were named: the source path,
// its length and the mark.
std::string PreFingerprintTrailer(const std::string& source) {
  std::string out = source;
  const auto length = static_cast<uint32_t>(source.size());
  out.append(reinterpret_cast<const char*>(&length), 4);
  return out + "LSRC";
}

TEST_F(ClassFileTest, AFileOfAnotherCompilerIsRefusedAndWrittenAnew) {
  TRTTI* cls = CompileFile("Other", "$o = 7;");
  const std::string file = ClassFileName(*cls);
  const std::optional<std::string> bytes = ReadFileBytes(file);
  ASSERT_TRUE(bytes);
  const std::optional<TClassFileTrailer> own = ReadClassFileTrailer(*bytes);
  ASSERT_TRUE(own);
  EXPECT_EQ(own->compiler, CompilerFingerprint());
  EXPECT_TRUE(SamePath(own->source, cls->Src()));

  std::string otherCompiler(CompilerFingerprint());
  otherCompiler[0] = otherCompiler[0] == '0' ? '1' : '0';
  const std::string records = RecordsOf(*bytes);
  struct TCase {
    const char* name;
    std::string trailer;
  };
  std::string another;
  AppendClassFileTrailer(another, {cls->Src(), otherCompiler});
  std::string none;
  AppendClassFileTrailer(none, {cls->Src(), ""});
  for (const TCase& c :
       {TCase{"another compiler", another}, TCase{"no compiler named", none},
        TCase{"a kernel before compilers were named", PreFingerprintTrailer(cls->Src())}}) {
    WriteFileBytes(file, records + c.trailer);
    fs::last_write_time(HostPathFor(file), fs::file_time_type::clock::now());
    EXPECT_FALSE(ReadClassFile(*cls, file)) << c.name;
    // The driver compiles the source and replaces the file with its own.
    cls->compiled = false;
    ASSERT_EQ(CompileClass(*cls, sources_.back(), true), 0) << c.name;
    EXPECT_EQ(ReadFileBytes(file), bytes) << c.name;
  }
}

// The time stamp of a class file and its source have a grain: a source saved
// within it may have been edited after the file was written, so equal times
// count as edited and the source is compiled.
TEST_F(ClassFileTest, EqualSourceAndFileTimesCountAsEdited) {
  TRTTI* cls = CompileFile("Equal", "$q = 1;");
  const std::string file = ClassFileName(*cls);
  const fs::path hostFile = HostPathFor(file);
  const fs::path hostSource = HostPathFor(cls->Src());
  ASSERT_TRUE(ReadClassFile(*cls, file));
  fs::last_write_time(hostFile, fs::last_write_time(hostSource));
  EXPECT_FALSE(ReadClassFile(*cls, file));
  fs::last_write_time(hostFile, fs::last_write_time(hostSource) + std::chrono::nanoseconds(1));
  EXPECT_TRUE(ReadClassFile(*cls, file));
}

}  // namespace
}  // namespace lumov::testing
