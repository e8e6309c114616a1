/*
 * Decides which files below a game folder go into an export. Rule lines are parsed into an ordered
 * list, built-in rules first, and each path is tested against it relative to the folder. The
 * directory walk asks that list about folders, to prune them, and about files. A second pass over
 * the survivors drops music sources that have a compiled twin, and the result is sorted so it
 * doesn't depend on directory order.
 */
#include "app/dev/web_export_ignore.h"

#include <algorithm>
#include <fstream>
#include <set>

namespace lumov {
namespace {

namespace fs = std::filesystem;

const char* const kDefaultRules[] = {"*.py",  "*.sh",  "*.md",         "README*",
                                     ".git/", ".svn/", ".exportignore"};

std::string LastName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Neither wildcard crosses a slash. A star first matches nothing; on a mismatch the latest star
// takes one more character and matching resumes after it. With *.py and a.b.py, the star grows
// from empty to "a", then "a." and "a.b", where the rest fits.
bool GlobMatches(const std::string& pattern, const std::string& text) {
  size_t p = 0, t = 0, star = std::string::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && text[t] != '/' &&
               (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '/' && text[t] == '/') {
      ++p;
      ++t;
    } else if (star != std::string::npos && text[resume] != '/') {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// Order matters because the last matching rule wins: a game's !README* comes after the built-in
// README* and so brings README.md back.
TExportIgnore::TExportIgnore(const std::vector<std::string>& lines) {
  for (const char* rule : kDefaultRules) Add(rule);
  for (const std::string& line : lines) Add(line);
}

TExportIgnore TExportIgnore::ForGame(const fs::path& gameFolder) {
  std::vector<std::string> lines;
  std::ifstream in(gameFolder / ".exportignore");
  // Without a readable .exportignore no line is read and just the built-in rules apply.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return TExportIgnore(lines);
}

void TExportIgnore::Add(std::string line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
    line.pop_back();
  }
  size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos || line[start] == '#') return;
  line = line.substr(start);
  TRule rule;
  if (line[0] == '!') {
    rule.keep = true;
    line = line.substr(1);
  }
  if (!line.empty() && line.back() == '/') {
    rule.folderOnly = true;
    line.pop_back();
  }
  if (!line.empty() && line[0] == '/') line = line.substr(1);
  if (line.empty()) return;
  // Tested after the trailing slash is gone, so "tools/" matches a folder of that name at any
  // depth, while "art/src/" is compared with the whole relative path.
  rule.anchored = line.find('/') != std::string::npos;
  rule.pattern = line;
  rules_.push_back(rule);
}

bool TExportIgnore::Ignores(const std::string& relative, bool isFolder) const {
  bool ignored = false;
  for (const TRule& rule : rules_) {
    if (rule.folderOnly && !isFolder) continue;
    const std::string& subject = rule.anchored ? relative : LastName(relative);
    if (GlobMatches(rule.pattern, subject)) ignored = !rule.keep;
  }
  return ignored;
}

// Tells an explicit ! rule from a file that simply matched nothing, which Ignores reports alike.
bool TExportIgnore::Keeps(const std::string& relative) const {
  for (const TRule& rule : rules_) {
    if (rule.keep && !rule.folderOnly &&
        GlobMatches(rule.pattern, rule.anchored ? relative : LastName(relative))) {
      return true;
    }
  }
  return false;
}

bool ListExportedFiles(const fs::path& folder, const TExportIgnore& ignore, const fs::path& output,
                       std::vector<std::string>& files, std::string& error) {
  std::error_code ec;
  std::vector<std::string> found;
  fs::recursive_directory_iterator it(folder, fs::directory_options::none, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::string relative = fs::relative(it->path(), folder, ec).generic_string();
    if (ec) break;
    if (it->is_symlink(ec)) continue;
    if (it->is_directory(ec)) {
      // A separate error code, so a failed comparison with the output folder doesn't end the walk.
      std::error_code same;
      if (ignore.Ignores(relative, true) || fs::equivalent(it->path(), output, same)) {
        // Nothing below a pruned folder is visited, so a ! rule for a file inside it has no
        // effect.
        it.disable_recursion_pending();
      }
      continue;
    }
    if (!it->is_regular_file(ec) || ignore.Ignores(relative, false)) continue;
    found.push_back(relative);
  }
  if (ec) {
    error = "cannot read " + folder.string() + ": " + ec.message();
    return false;
  }
  // A music source beside its compiled form: the game plays the compiled one.
  std::set<std::string> present(found.begin(), found.end());
  // The lookup sees just files that passed the rules: if a.vnl is ignored, a.mml stays.
  for (const std::string& file : found) {
    bool isSource = file.size() > 4 && file.compare(file.size() - 4, 4, ".mml") == 0;
    if (isSource && present.count(file.substr(0, file.size() - 4) + ".vnl") &&
        !ignore.Keeps(file)) {
      continue;
    }
    files.push_back(file);
  }
  std::sort(files.begin(), files.end());
  return true;
}

}  // namespace lumov
