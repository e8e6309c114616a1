// lumov-dev export-web as a web author publishes a game: what goes into the
// package (no build inputs, the ignore list), fonts cut down to the game's
// characters, the pre-compressed copies, the page's identity and --zip.
#include <brotli/decode.h>
#include <gtest/gtest.h>
#include <hb.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>

#include "integration/cli_runner.h"

namespace lumov::testing {
namespace {

namespace fs = std::filesystem;

// Exports the showcase example, as it stands or from a changed scratch copy, and reads the results
// back with separate decoders. Export runs the command and returns the site folder; Unpack and
// GameFiles open its game.data, FontCharacters asks HarfBuzz what a font covers, and Gunzip and
// Unbrotli restore the compressed copies. The zip test walks the archive's records by hand. Tests
// that alter the game copy it first, so the example in the source tree stays as it is.
const std::string kShowcase = std::string(LUMOV_SOURCE_DIR) + "/examples/showcase";

std::string FakePlayer() {
  std::string dir = MakeScratchDir("fake-web-player-package");
  WriteFile(dir + "/lumov.js", "// player script\n");
  WriteFile(dir + "/lumov.wasm", std::string("\0asm\1\0\0\0", 8) + std::string(5000, 'x'));
  return dir;
}

uint32_t U32(const std::string& bytes, size_t at) {
  return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
         static_cast<uint8_t>(bytes[at + 2]) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
}
uint16_t U16(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1])
                                                                     << 8);
}

// Each record is a path length, the path, a content size and the content. With a 15-byte path and
// 100 bytes of content the cursor moves 4 + 15 + 4 + 100 = 123 bytes to the next record.
std::map<std::string, std::string> Unpack(const std::string& bytes) {
  std::map<std::string, std::string> files;
  if (bytes.compare(0, 8, "LUMOVPK1") != 0) return {};
  size_t at = 8;
  while (at + 4 <= bytes.size()) {
    uint32_t pathLength = U32(bytes, at);
    std::string path = bytes.substr(at + 4, pathLength);
    at += 4 + pathLength;
    uint32_t size = U32(bytes, at);
    at += 4;
    files[path] = bytes.substr(at, size);
    at += size;
  }
  return files;
}

// Options go before the two folders. The exit code is checked with EXPECT because a fatal ASSERT
// cannot be used in a function that returns a value, so a caller goes on to read the folder even
// after a failed export.
std::string Export(const std::string& game, const std::string& name,
                   std::vector<std::string> options = {}) {
  std::string out = MakeScratchDir(name) + "/site";
  std::vector<std::string> args = {"export-web", "--player", FakePlayer()};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back(game);
  args.push_back(out);
  TCommandResult r = RunLumovDev(args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return out;
}

std::set<std::string> GameFiles(const std::string& site) {
  std::set<std::string> names;
  for (const auto& [path, bytes] : Unpack(ReadFile(site + "/game.data"))) {
    // 11 is the length of "lumov/game/", so lumov/game/art/keep.png becomes art/keep.png. Kernel
    // files and fonts are skipped.
    if (path.starts_with("lumov/game/")) names.insert(path.substr(11));
  }
  return names;
}

std::set<uint32_t> FontCharacters(const std::string& bytes) {
  // Read-only mode lets HarfBuzz use the string's memory without copying it, so bytes has to
  // outlive the blob and the face, which are released before the return.
  hb_blob_t* blob = hb_blob_create(bytes.data(), static_cast<unsigned>(bytes.size()),
                                   HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, 0);
  hb_set_t* set = hb_set_create();
  hb_face_collect_unicodes(face, set);
  std::set<uint32_t> out;
  // Starting from HB_SET_VALUE_INVALID makes hb_set_next give the smallest member first; it
  // returns false after the last one, which ends the loop.
  for (hb_codepoint_t c = HB_SET_VALUE_INVALID; hb_set_next(set, &c);) out.insert(c);
  hb_set_destroy(set);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  return out;
}

TEST(ExportWebPackage, LeavesBuildInputsOutByDefault) {
  std::set<std::string> files = GameFiles(Export(kShowcase, "export-web-inputs"));
  for (const char* shipped : {"default.lumovprj", "game.cmml", "Ship.lumov", "game.vnl",
                              "title.vnl", "sheet.png", "catch.wav"}) {
    EXPECT_TRUE(files.count(shipped)) << shipped;
  }
  for (const char* input : {"make_assets.py", "README.md", "game.mml", "title.mml"}) {
    EXPECT_FALSE(files.count(input)) << input;
  }
}

TEST(ExportWebPackage, TheGamesIgnoreListAddsAndKeepsFiles) {
  std::string game = MakeScratchDir("export-web-ignore-game") + "/game";
  fs::copy(kShowcase, game, fs::copy_options::recursive);
  WriteFile(game + "/art/sheet.xcf", "layers");
  WriteFile(game + "/art/keep.png", "png");
  WriteFile(game + "/notes/todo.txt", "later");
  WriteFile(game + "/files/high.txt", "100");
  // The list works on top of the default exclusions: *.xcf also matches inside art, and notes/
  // drops the folder's contents. The ! lines bring back files left out by default; /title.mml
  // names that one file, so game.mml stays out.
  WriteFile(game + "/.exportignore",
            "# the author's own build inputs\n*.xcf\nnotes/\n!README.md\n!/title.mml\n");
  std::set<std::string> files = GameFiles(Export(game, "export-web-ignore"));
  struct TCase {
    const char* file;
    bool shipped;
  } cases[] = {{"art/sheet.xcf", false}, {"art/keep.png", true},    {"notes/todo.txt", false},
               {"files/high.txt", true}, {"README.md", true},       {"title.mml", true},
               {"game.mml", false},      {"make_assets.py", false}, {".exportignore", false}};
  for (const TCase& c : cases) EXPECT_EQ(files.count(c.file) == 1, c.shipped) << c.file;
}

TEST(ExportWebPackage, FontsHoldTheGamesCharactersAndLittleElse) {
  std::string game = MakeScratchDir("export-web-fonts-game") + "/game";
  fs::copy(kShowcase, game, fs::copy_options::recursive);
  // One text in UTF-8 and one in code page 932 ("\x8a\xbf" is 漢).
  WriteFile(game + "/files/greeting.txt",
            "\xe3\x81\x93\xe3\x82\x93\xe3\x81\xab\xe3\x81\xa1\xe3\x81\xaf");
  WriteFile(game + "/files/sjis.txt", "\x8a\xbf");
  auto files = Unpack(ReadFile(Export(game, "export-web-fonts") + "/game.data"));
  // The uncut export is the control: the same fonts must exceed 3,000,000 bytes here but stay
  // under 400,000 in the normal export, so the small size comes from the cutting down.
  auto whole =
      Unpack(ReadFile(Export(game, "export-web-fonts-whole", {"--full-fonts"}) + "/game.data"));
  for (const char* font : {"fonts/ipag.ttf", "fonts/ipagp.ttf"}) {
    std::set<uint32_t> has = FontCharacters(files[font]);
    EXPECT_LT(files[font].size(), 400000u) << font;
    EXPECT_GT(whole[font].size(), 3000000u) << font;
    for (uint32_t c : {uint32_t{'A'}, uint32_t{'~'}, uint32_t{' '}, 0x3053u /* こ */,
                       0x6F22u /* 漢 */, 0x30BCu /* ゼ, in the kernel's messages */}) {
      EXPECT_TRUE(has.count(c)) << font << " lacks U+" << std::hex << c;
    }
    EXPECT_FALSE(has.count(0x9B31)) << font << " holds 鬱, which no text of the game has";
  }
}

std::string Gunzip(const std::string& bytes, size_t capacity) {
  z_stream s{};
  // Adding 16 to the window size of 15 bits tells zlib to expect a gzip header and trailer.
  inflateInit2(&s, 15 + 16);
  // The 16 spare bytes let output longer than the original show up as a difference; if even they
  // run out, inflate does not reach Z_STREAM_END and the caller gets "(damaged)".
  std::string out(capacity + 16, '\0');
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  s.avail_in = static_cast<uInt>(bytes.size());
  s.next_out = reinterpret_cast<Bytef*>(out.data());
  s.avail_out = static_cast<uInt>(out.size());
  int result = inflate(&s, Z_FINISH);
  out.resize(s.total_out);
  inflateEnd(&s);
  return result == Z_STREAM_END ? out : "(damaged)";
}

std::string Unbrotli(const std::string& bytes, size_t capacity) {
  std::string out(capacity + 16, '\0');
  size_t size = out.size();
  if (BrotliDecoderDecompress(bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()), &size,
                              reinterpret_cast<uint8_t*>(out.data())) !=
      BROTLI_DECODER_RESULT_SUCCESS) {
    return "(damaged)";
  }
  out.resize(size);
  return out;
}

TEST(ExportWebPackage, EveryFileHasGzipAndBrotliCopiesOfTheSameBytes) {
  std::string site = Export(kShowcase, "export-web-compressed");
  int files = 0;
  for (const auto& entry : fs::directory_iterator(site)) {
    std::string path = entry.path().string();
    if (path.ends_with(".gz") || path.ends_with(".br")) continue;
    ++files;
    std::string bytes = ReadFile(path);
    EXPECT_TRUE(Gunzip(ReadFile(path + ".gz"), bytes.size()) == bytes) << path;
    EXPECT_TRUE(Unbrotli(ReadFile(path + ".br"), bytes.size()) == bytes) << path;
  }
  // The page, the game package, two scripts and the wasm file; the count also catches a stray file
  // or an empty folder.
  EXPECT_EQ(files, 5);
}

TEST(ExportWebPackage, TwoGamesInFoldersOfOneNameGetTheirOwnStorage) {
  std::string scratch = MakeScratchDir("export-web-identity");
  std::string keys[2];
  for (int i = 0; i < 2; ++i) {
    std::string game = scratch + "/" + std::to_string(i) + "/showcase";
    // The parent must exist before the copy, which creates at most the last folder of its target.
    fs::create_directories(game);
    fs::copy(kShowcase, game, fs::copy_options::recursive);
    if (i == 1) WriteFile(game + "/title.cmml", ReadFile(game + "/title.cmml") + "\n");
    std::string page =
        ReadFile(Export(game, "export-web-identity-" + std::to_string(i)) + "/index.html");
    EXPECT_NE(page.find("<title>Star Catcher</title>"), std::string::npos);
    EXPECT_NE(page.find("<h1>Star Catcher</h1>"), std::string::npos);
    size_t at = page.find("data-game=\"");
    ASSERT_NE(at, std::string::npos);
    // 11 is the length of data-game=" with its quote. With at = 100 and the closing quote at 130,
    // the key starts at 111 and is 19 characters long.
    keys[i] = page.substr(at + 11, page.find('"', at + 11) - at - 11);
    EXPECT_TRUE(keys[i].starts_with("Star_Catcher-")) << keys[i];
  }
  EXPECT_NE(keys[0], keys[1]);
}

TEST(ExportWebPackage, ZipHoldsThePageReadyToUpload) {
  std::string site = Export(kShowcase, "export-web-zip", {"--zip"});
  std::string zip = ReadFile(site + ".zip");
  ASSERT_GT(zip.size(), 22u);
  // The end record, then every central entry: name, offset; each local entry
  // inflates to the page's file.
  size_t end = zip.rfind(std::string("PK\5\6", 4));
  ASSERT_NE(end, std::string::npos);
  uint16_t count = U16(zip, end + 10);
  size_t at = U32(zip, end + 16);
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    ASSERT_EQ(zip.compare(at, 4, std::string("PK\1\2", 4)), 0);
    uint32_t crc = U32(zip, at + 16);
    uint32_t packed = U32(zip, at + 20);
    uint16_t nameLength = U16(zip, at + 28);
    uint32_t local = U32(zip, at + 42);
    std::string name = zip.substr(at + 46, nameLength);
    // A central entry is 46 fixed bytes, then name, extra field and comment. For index.html with
    // neither extra nor comment that is 46 + 10 = 56. The fields above are read before at moves
    // on.
    at += 46 + nameLength + U16(zip, at + 30) + U16(zip, at + 32);
    names.push_back(name);
    ASSERT_EQ(zip.compare(local, 4, std::string("PK\3\4", 4)), 0);
    // The local header's own lengths are used, since its extra field may differ in size from the
    // central entry's.
    size_t data = local + 30 + U16(zip, local + 26) + U16(zip, local + 28);
    z_stream s{};
    // Negative window bits mean raw deflate without header or checksum, the form a zip stores, so
    // the CRC is compared separately below.
    inflateInit2(&s, -15);
    std::string original = ReadFile(site + "/" + name);
    std::string out(original.size() + 16, '\0');
    s.next_in = reinterpret_cast<Bytef*>(zip.data() + data);
    s.avail_in = packed;
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&s, Z_FINISH), Z_STREAM_END) << name;
    out.resize(s.total_out);
    inflateEnd(&s);
    EXPECT_TRUE(out == original) << name;
    EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(original.data()),
                    static_cast<uInt>(original.size())),
              crc)
        << name;
  }
  // The order matters too, and the names carry no folder prefix; the .gz and .br copies must not
  // be in the archive.
  EXPECT_EQ(names, (std::vector<std::string>{"index.html", "game.data", "lumov-page.js", "lumov.js",
                                             "lumov.wasm"}));
}

}  // namespace
}  // namespace lumov::testing
