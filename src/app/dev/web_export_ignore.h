// Which files of a game folder lumov-dev export-web leaves out of the page.
//
// Build inputs are left out by default: scripts (*.py, *.sh), notes (*.md,
// README*), version-control folders, the ignore list itself, and an .mml
// file beside the .vnl of the same name (the game plays the .vnl). The game
// folder's file `.exportignore` adds patterns, one a line ('#' starts a
// comment): a pattern without '/' matches a file or folder name at any depth,
// one with '/' the path below the game folder; '*' and '?' match within one
// name; a pattern ending in '/' matches folders only; "!PATTERN" keeps what
// an earlier pattern or the defaults leave out.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lumov {

class TExportIgnore {
 public:
  // The defaults plus gameFolder/.exportignore when there is one.
  static TExportIgnore ForGame(const std::filesystem::path& gameFolder);
  explicit TExportIgnore(const std::vector<std::string>& lines);

  // relative: '/'-separated, below the game folder.
  bool Ignores(const std::string& relative, bool isFolder) const;
  // True when a "!" pattern names the file.
  bool Keeps(const std::string& relative) const;

 private:
  struct TRule {
    std::string pattern;
    bool keep = false;
    bool folderOnly = false;
    bool anchored = false;  // matched against the whole path, not one name
  };
  void Add(std::string line);
  std::vector<TRule> rules_;
};

// Every regular file below folder that ignore keeps, '/'-separated and
// relative, sorted; the folder output (the export's own) is left out where it
// lies inside. The .mml files beside a .vnl of the same name are left
// out unless a "!" pattern keeps them. False with error set when the folder
// cannot be read.
bool ListExportedFiles(const std::filesystem::path& folder, const TExportIgnore& ignore,
                       const std::filesystem::path& output, std::vector<std::string>& files,
                       std::string& error);

// True when a glob pattern ('*', '?') matches the whole of text.
bool GlobMatches(const std::string& pattern, const std::string& text);

}  // namespace lumov
