// lumov-dev export-web [--player DIR] [--home DIR] GAMEDIR OUTDIR
//
// Writes a page that plays the game in a browser: OUTDIR/index.html, the web
// player (lumov.js, lumov.wasm, built by scripts/build-web), the page's
// script and game.data, one package of the kernel library, the game folder
// and the two IPA Gothic faces the native build draws its text with. Any
// static web server can serve OUTDIR.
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
#include <string>
#include <vector>

#include "app/dev/dev_command.h"
#include "platform/core/executable_folder.h"
#include "platform/fonts/font_match.h"

namespace lumov {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "Usage: lumov-dev export-web [--player DIR] [--home DIR] GAMEDIR OUTDIR\n";
constexpr uint32_t kLargestFile = uint32_t{1} << 30;

struct TPackEntry {
  std::string path;  // inside the browser's file system, without the leading '/'
  fs::path source;
};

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
    found.push_back({prefix + "/" + relative, it->path()});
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
    std::ifstream in(entry.source, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
      error = "cannot read " + entry.source.string();
      return false;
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

std::optional<std::string> ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The page template with @TITLE@ and @GAME@ filled in (HTML-escaped).
std::string FillTemplate(std::string page, const std::string& title, const std::string& game) {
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
  for (auto [key, value] : {std::pair<std::string, std::string>{"@TITLE@", escape(title)},
                            std::pair<std::string, std::string>{"@GAME@", escape(game)}}) {
    for (size_t at = page.find(key); at != std::string::npos; at = page.find(key, at)) {
      page.replace(at, key.size(), value);
      at += value.size();
    }
  }
  return page;
}

bool CopyInto(const fs::path& from, const fs::path& folder, std::string& error) {
  std::error_code ec;
  fs::copy_file(from, folder / from.filename(), fs::copy_options::overwrite_existing, ec);
  if (ec) error = "cannot copy " + from.string() + ": " + ec.message();
  return !ec;
}

int RunExportWeb(int argc, char** argv) {
  fs::path exe = ExecutableFolder();
  fs::path player;
  fs::path home = exe;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--player" && i + 1 < argc) {
      player = argv[++i];
    } else if (arg == "--home" && i + 1 < argc) {
      home = argv[++i];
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
  entries.push_back({"fonts/ipag.ttf", fixedFace});
  entries.push_back({"fonts/ipagp.ttf", proportionalFace});
  if (!CollectFolder(home / "Kernel", "lumov/Kernel", out, entries, error) ||
      !CollectFolder(game, "lumov/game", out, entries, error) ||
      !WritePackage(entries, out / "game.data", error)) {
    return Fail(error);
  }
  for (const fs::path& file :
       {player / "lumov.js", player / "lumov.wasm", pageFolder / "lumov-page.js"}) {
    if (!CopyInto(file, out, error)) return Fail(error);
  }
  std::string name = fs::absolute(game, ec).lexically_normal().filename().string();
  if (name.empty()) {
    name = fs::absolute(game, ec).lexically_normal().parent_path().filename().string();
  }
  std::ofstream index(out / "index.html", std::ios::binary | std::ios::trunc);
  index << FillTemplate(*page, name, name);
  index.close();
  if (!index) return Fail("cannot write " + (out / "index.html").string());
  std::printf("exported %s to %s\n", game.string().c_str(), out.string().c_str());
  return 0;
}

TDevCommandRegistration reg{{"export-web", "export-web [--player DIR] [--home DIR] GAMEDIR OUTDIR",
                             "write a web page that plays the game", RunExportWeb}};

}  // namespace
}  // namespace lumov
