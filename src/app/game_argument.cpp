/*
 * Turns the player's game argument into host paths, or into a message saying why it cannot.
 * ChooseGame makes the path absolute, refuses one that does not exist, then goes by kind:
 * ChooseInFolder scans a folder, a .lumovprj file becomes the project, and any other file is taken
 * as the page whatever its extension. Message text comes from the catalogue and is converted to
 * UTF-8 before it is joined to the path.
 */
#include "app/game_argument.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/core/text_codec.h"
#include "runtime/vm/catalogue.h"

namespace lumov {
namespace {

namespace fs = std::filesystem;

// Lowers A to Z only, so the result does not depend on the locale: "Game.CMML" gives ".cmml".
std::string LowerExtension(const fs::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return ext;
}

std::string Message(const std::string& subject, const char* text) {
  return subject + Cp932ToUtf8(CatalogueText(text));
}

bool ChooseInFolder(const fs::path& folder, TGameChoice& choice, std::string& message) {
  std::error_code ec;
  std::vector<fs::path> pages;
  // A folder that cannot be opened gives an empty loop, and so ends in the "does not exist"
  // message below.
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    if (!e.is_regular_file(ec)) continue;
    std::string name = e.path().filename().string();
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
      return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    if (lower == "default.lumovprj") choice.project = e.path().string();
    if (LowerExtension(e.path()) == ".cmml") pages.push_back(e.path());
  }
  // Opening a page makes a project file in its folder; it names no pages
  // until the project is saved, so the single page is kept to fall back on.
  if (pages.size() == 1) choice.page = pages[0].string();
  // A project settles the choice however many pages there are: with default.lumovprj and three
  // pages, page stays empty and the folder is accepted.
  if (!choice.project.empty() || !choice.page.empty()) return true;
  std::string project = (folder / "default.lumovprj").string();
  if (pages.empty()) {
    message = Message(project, " does not exist.");
  } else {
    message = Message(folder.string(), " holds several pages and no default.lumovprj; name one.");
  }
  return false;
}

}  // namespace

bool ChooseGame(const std::string& argument, TGameChoice& choice, std::string& message) {
  choice = {};
  std::error_code ec;
  fs::path path = fs::absolute(argument, ec).lexically_normal();
  if (ec || !fs::exists(path, ec)) {
    message = Message(argument, " does not exist.");
    return false;
  }
  if (fs::is_directory(path, ec)) return ChooseInFolder(path, choice, message);
  if (LowerExtension(path) == ".lumovprj") {
    choice.project = path.string();
  } else {
    choice.page = path.string();
  }
  return true;
}

}  // namespace lumov
