// lumov-dev export-web [--player DIR] [--home DIR] [--full-fonts] [--touch-controls] [--zip]
// GAMEDIR OUTDIR
//
// Writes a page that plays the game in a browser: OUTDIR/index.html, the web
// player (lumov.js, lumov.wasm, built by scripts/build-web), the page's
// script and game.data, one package of the kernel library, the game folder
// (without its build inputs, see web_export_ignore.h) and the two IPA Gothic
// faces the native build draws its text with, cut down to the characters the
// game can show (--full-fonts keeps them whole). Beside every file go its
// .gz and .br forms for servers that send those. Any static web server can
// serve OUTDIR; --touch-controls puts a d-pad and two buttons on the page
// (the arrow keys, Enter and Space); --zip also writes OUTDIR.zip, the page in
// one archive.
//
// game.data: "LUMOVPK1", then per file a little-endian uint32 path length,
// the path (below the browser's root, '/'-separated), a uint32 size and the
// bytes. Only regular files are packed; links are not followed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/dev/dev_command.h"
#include "app/dev/web_export_ignore.h"
#include "app/dev/web_font_subset.h"
#include "app/dev/web_page_identity.h"
#include "app/dev/web_precompress.h"
#include "app/dev/web_zip.h"
#include "platform/core/executable_folder.h"
#include "platform/fonts/font_match.h"

namespace lumov {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "Usage: lumov-dev export-web [--player DIR] [--home DIR] [--full-fonts] [--touch-controls]\n"
    "                            [--zip] GAMEDIR OUTDIR\n";
// Files of 1 GiB and more are refused, so the largest that passes has 1073741823 bytes and its
// size fits the uint32 field of game.data.
constexpr uint32_t kLargestFile = uint32_t{1} << 30;

struct TPackEntry {
  std::string path;  // inside the browser's file system, without the leading '/'
  fs::path source;
  std::optional<std::string> bytes;  // in place of source's
};

// A wrong command line returns 2, which keeps it apart from the 1 that Fail returns once the
// arguments were understood.
int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "lumov-dev export-web: %s\n", message.c_str());
  return 1;
}

// Every regular file below folder, in a stable order, as entries under prefix;
// the output folder is left out where it lies inside (an export into the
// game's own folder never packs its earlier output).
bool CollectFolder(const fs::path& folder, const std::string& prefix, const fs::path& output,
                   std::vector<TPackEntry>& entries, std::string& error) {
  std::error_code ec;
  std::vector<TPackEntry> found;
  fs::recursive_directory_iterator it(folder, fs::directory_options::none, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code same;
    if (!it->is_symlink(ec) && it->is_directory(ec) && fs::equivalent(it->path(), output, same)) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_symlink(ec) || !it->is_regular_file(ec)) continue;
    std::string relative = fs::relative(it->path(), folder, ec).generic_string();
    if (ec) break;
    found.push_back({prefix + "/" + relative, it->path(), std::nullopt});
  }
  if (ec) {
    error = "cannot read " + folder.string() + ": " + ec.message();
    return false;
  }
  std::sort(found.begin(), found.end(),
            [](const TPackEntry& a, const TPackEntry& b) { return a.path < b.path; });
  entries.insert(entries.end(), found.begin(), found.end());
  return true;
}

// Shifting the bytes out one by one fixes the little-endian order whatever the host uses: 258 is
// written as 2, 1, 0, 0.
void PutU32(std::ofstream& out, uint32_t value) {
  char bytes[4] = {static_cast<char>(value), static_cast<char>(value >> 8),
                   static_cast<char>(value >> 16), static_cast<char>(value >> 24)};
  out.write(bytes, 4);
}

bool WritePackage(const std::vector<TPackEntry>& entries, const fs::path& target,
                  std::string& error) {
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = "cannot write " + target.string();
    return false;
  }
  out.write("LUMOVPK1", 8);
  for (const TPackEntry& entry : entries) {
    std::string bytes;
    if (entry.bytes) {
      bytes = *entry.bytes;
    } else {
      std::ifstream in(entry.source, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      if (!in.good() && !in.eof()) {
        error = "cannot read " + entry.source.string();
        return false;
      }
    }
    if (bytes.size() >= kLargestFile) {
      error = entry.source.string() + " is too large for the web package";
      return false;
    }
    PutU32(out, static_cast<uint32_t>(entry.path.size()));
    out.write(entry.path.data(), static_cast<std::streamsize>(entry.path.size()));
    PutU32(out, static_cast<uint32_t>(bytes.size()));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  out.close();
  if (!out) {
    error = "cannot write " + target.string();
    return false;
  }
  return true;
}

// An empty file gives an empty string; nullopt means that the file could not be opened.
std::optional<std::string> ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The page template with every @KEY@ of values filled in (HTML-escaped).
std::string FillTemplate(std::string page,
                         const std::vector<std::pair<std::string, std::string>>& values) {
  auto escape = [](const std::string& text) {
    std::string out;
    for (char c : text) {
      switch (c) {
        case '&':
          out += "&amp;";
          break;
        case '<':
          out += "&lt;";
          break;
        case '>':
          out += "&gt;";
          break;
        case '"':
          out += "&quot;";
          break;
        case '\'':
          out += "&#39;";
          break;
        default:
          out += c;
      }
    }
    return out;
  };
  for (const auto& [key, raw] : values) {
    std::string value = escape(raw);
    for (size_t at = page.find(key); at != std::string::npos; at = page.find(key, at)) {
      page.replace(at, key.size(), value);
      at += value.size();
    }
  }
  return page;
}

// An existing copy is overwritten, which lets a second export go into the same folder. The error
// text is set only on failure.
bool CopyInto(const fs::path& from, const fs::path& folder, std::string& error) {
  std::error_code ec;
  fs::copy_file(from, folder / from.filename(), fs::copy_options::overwrite_existing, ec);
  if (ec) error = "cannot copy " + from.string() + ": " + ec.message();
  return !ec;
}

std::string ReadBytes(const fs::path& path) {
  return ReadText(path).value_or(std::string());
}

// The characters the game can show: those of its files and of the kernel
// library, the kernel's own messages (staged beside lumov-dev) and ASCII.
std::set<uint32_t> GameCharacters(const std::vector<TPackEntry>& entries,
                                  const fs::path& pageFolder) {
  std::set<uint32_t> characters;
  AddAsciiCharacters(characters);
  AddTextCharacters(ReadBytes(pageFolder / "kernel-characters.txt"), characters);
  for (const TPackEntry& entry : entries) AddTextCharacters(ReadBytes(entry.source), characters);
  return characters;
}

// The two faces, whole or cut down to characters, as package entries.
bool AddFonts(const std::string& fixedFace, const std::string& proportionalFace, bool whole,
              const std::set<uint32_t>& characters, std::vector<TPackEntry>& entries,
              std::string& error) {
  std::vector<TPackEntry> fonts;
  for (auto [path, face] :
       {std::pair<const char*, const std::string*>{"fonts/ipag.ttf", &fixedFace},
        std::pair<const char*, const std::string*>{"fonts/ipagp.ttf", &proportionalFace}}) {
    TPackEntry entry{path, *face, std::nullopt};
    if (!whole) {
      std::string subset;
      if (!SubsetFontFace(*face, characters, subset, error)) return false;
      entry.bytes = std::move(subset);
    }
    fonts.push_back(std::move(entry));
  }
  entries.insert(entries.begin(), fonts.begin(), fonts.end());
  return true;
}

// The .gz and .br forms of every file of the page.
bool CompressPage(const fs::path& out, const std::vector<std::string>& names, std::string& error) {
  for (const std::string& name : names) {
    if (!WriteCompressedCopies(out / name, error)) return false;
  }
  return true;
}

int RunExportWeb(int argc, char** argv) {
  fs::path exe = ExecutableFolder();
  fs::path player;
  fs::path home = exe;
  bool wholeFonts = false;
  bool zip = false;
  bool touch = false;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--player" && i + 1 < argc) {
      player = argv[++i];
    } else if (arg == "--home" && i + 1 < argc) {
      home = argv[++i];
    } else if (arg == "--full-fonts") {
      wholeFonts = true;
    } else if (arg == "--touch-controls") {
      touch = true;
    } else if (arg == "--zip") {
      zip = true;
    } else if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2) return Usage();
  fs::path game = positional[0];
  fs::path out = positional[1];
  if (player.empty()) player = exe.parent_path() / "build-web";
  fs::path pageFolder = exe / "WebPage";

  std::error_code ec;
  if (!fs::is_directory(game, ec)) return Fail(game.string() + " is not a game folder");
  if (!fs::exists(game / "default.lumovprj", ec)) {
    return Fail(game.string() + " holds no default.lumovprj");
  }
  for (const char* name : {"lumov.js", "lumov.wasm"}) {
    if (!fs::is_regular_file(player / name, ec)) {
      return Fail("no web player in " + player.string() +
                  " (build it with scripts/build-web, or name it with --player)");
    }
  }
  if (!fs::is_directory(home / "Kernel", ec)) {
    return Fail("no kernel library in " + (home / "Kernel").string());
  }
  std::optional<std::string> page = ReadText(pageFolder / "index.html");
  if (!page) return Fail("no page template in " + pageFolder.string());
  std::string fixedFace = MatchFontFace(kFallbackFontFamily, false, false).file;
  std::string proportionalFace = MatchFontFace(kDefaultFontFamily, false, false).file;
  if (fixedFace.empty() || proportionalFace.empty()) {
    return Fail("the IPA Gothic fonts are not installed (fonts-ipafont-gothic)");
  }

  fs::create_directories(out, ec);
  if (ec) return Fail("cannot create " + out.string() + ": " + ec.message());
  std::string error;
  std::vector<TPackEntry> entries;
  std::vector<std::string> gameFiles;
  if (!CollectFolder(home / "Kernel", "lumov/Kernel", out, entries, error) ||
      !ListExportedFiles(game, TExportIgnore::ForGame(game), out, gameFiles, error)) {
    return Fail(error);
  }
  for (const std::string& file : gameFiles) {
    entries.push_back({"lumov/game/" + file, game / file, std::nullopt});
  }
  if (!AddFonts(fixedFace, proportionalFace, wholeFonts, GameCharacters(entries, pageFolder),
                entries, error) ||
      !WritePackage(entries, out / "game.data", error)) {
    return Fail(error);
  }
  for (const fs::path& file :
       {player / "lumov.js", player / "lumov.wasm", pageFolder / "lumov-page.js"}) {
    if (!CopyInto(file, out, error)) return Fail(error);
  }
  std::string folderName = fs::absolute(game, ec).lexically_normal().filename().string();
  if (folderName.empty()) {
    folderName = fs::absolute(game, ec).lexically_normal().parent_path().filename().string();
  }
  TWebPageIdentity identity = ReadWebPageIdentity(game, folderName);
  auto sizeOf = [&](const char* name) { return std::to_string(fs::file_size(out / name, ec)); };
  std::ofstream index(out / "index.html", std::ios::binary | std::ios::trunc);
  index << FillTemplate(*page, {{"@TITLE@", identity.title},
                                {"@GAME@", identity.storageKey},
                                {"@WASM_SIZE@", sizeOf("lumov.wasm")},
                                {"@DATA_SIZE@", sizeOf("game.data")},
                                {"@TOUCH@", touch ? "1" : "0"}});
  index.close();
  if (!index) return Fail("cannot write " + (out / "index.html").string());
  std::vector<std::string> pageFiles = {"index.html", "lumov.js", "lumov.wasm", "lumov-page.js",
                                        "game.data"};
  if (!CompressPage(out, pageFiles, error)) return Fail(error);
  if (zip) {
    fs::path archive = out.lexically_normal();
    if (archive.filename().empty()) archive = archive.parent_path();
    archive += ".zip";
    if (!WriteZipOfFolder(out, archive, error)) return Fail(error);
    std::printf("wrote %s\n", archive.string().c_str());
  }
  std::printf("exported %s to %s\n", game.string().c_str(), out.string().c_str());
  return 0;
}

TDevCommandRegistration reg{{"export-web",
                             "export-web [--player DIR] [--home DIR] [--full-fonts] "
                             "[--touch-controls] [--zip] GAMEDIR OUTDIR",
                             "write a web page that plays the game", RunExportWeb}};

}  // namespace
}  // namespace lumov
