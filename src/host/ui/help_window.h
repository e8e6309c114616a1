// Help › Help top page and Help › Find: the documentation read in the window.
// The pages are the Markdown files of the Docs folder below the home folder
// (the README and docs/, staged there by the build), listed on the left and
// shown on the right, code in a monospaced face. Find searches the pages
// (the library reference among them) and the source files of the running
// page's classes for a word; a hit in a page shows that page at its line, a
// hit in a class opens the class's file at its line in the author's editor.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ImFont;

namespace lumov {

class THelpWindow {
 public:
  struct TPage {
    std::string name;                // "README.md", "language.md"
    std::vector<std::string> lines;  // UTF-8
  };
  struct THit {
    std::string where;  // the page's name, or a class file's host path (UTF-8)
    int32_t line = 0;   // 1-based
    std::string text;   // the line, UTF-8
    bool inPage = false;
  };

  // Reads the pages of the folder (a host path); answers how many it found.
  size_t Load(const std::string& hostDocsFolder);
  const std::vector<TPage>& Pages() const { return pages_; }
  // Shows the page of that name (the first page when there is none).
  void Show(const std::string& name, int32_t line = 0);
  const std::string& Shown() const { return shown_; }

  // Every line of the pages and of the class files (host paths) holding the
  // word, ignoring ASCII case; at most kMaxHits.
  std::vector<THit> Find(const std::string& word, const std::vector<std::string>& classFiles) const;
  static constexpr size_t kMaxHits = 200;

  struct TActions {
    std::function<std::vector<std::string>()> classFiles;
    std::function<void(const std::string& hostFile, int32_t line)> openSource;
  };
  // Draws the window while open (inside an ImGui frame); the search field
  // has the keyboard when focusFind is set.
  void Draw(bool* open, bool focusFind, const TActions& actions, ImFont* mono);

 private:
  std::vector<TPage> pages_;
  std::string shown_;
  int32_t scrollToLine_ = 0;
  char query_[128] = {};
  std::vector<THit> hits_;
  std::string lastQuery_;
};

}  // namespace lumov
