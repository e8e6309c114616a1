/*
 * Reads and edits project files in two ways. The reading functions parse the markup into elements;
 * the editing ones work on lines of text, so that lines they do not touch keep their wording, and
 * find their place with LineMeaning. An edit goes Read, then EnsureList, then a change at or
 * before the closing line it answered, then Write; line indexes hold only until the next
 * insertion.
 */
#include "pages/project_file_edits.h"

#include <vector>

#include "pages/page_line_merge.h"
#include "platform/fs/host_fs.h"
#include "resources/markup/markup.h"

namespace lumov {
namespace {

struct TLines {
  std::vector<std::string> lines;
  std::string end = "\r\n";
};

TLines Split(const std::string& text) {
  TLines out;
  bool bareLf = !text.empty();
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
      bareLf = false;
    }
    out.lines.push_back(line);
    pos = end + 1;
  }
  if (bareLf) out.end = "\n";
  return out;
}

bool Write(const std::string& file, const TLines& text, std::string& error) {
  std::string bytes;
  for (const std::string& line : text.lines) bytes += line + text.end;
  if (!ReplaceFileBytes(file, bytes)) {
    error = HostPathText(file) + " cannot be written";
    return false;
  }
  return true;
}

// The index of the line that opens the list named name (a direct child of
// the top list), or -1.
int ListLine(const TLines& text, const std::string& name) {
  // The whole line must say just this, so an opening tag that shares its line with another tag or
  // has further attributes is not found.
  std::string meaning = LineMeaning("<resourcelist name=\"" + EscapeValue(name) + "\">");
  for (size_t i = 1; i < text.lines.size(); ++i) {
    if (LineMeaning(text.lines[i]) == meaning) return static_cast<int>(i);
  }
  return -1;
}

// The index of the line that closes the list opened at open: the first
// closing tag at its own depth.
int ClosingLine(const TLines& text, int open) {
  int depth = 0;
  // Opening tags of a line are counted before its closing ones, so a list opened and closed on one
  // line ends there. Entries such as param end in "/>", which LineMeaning does not turn into a
  // closing tag.
  for (size_t i = static_cast<size_t>(open); i < text.lines.size(); ++i) {
    std::string m = LineMeaning(text.lines[i]);
    // Only lists hold content in a project file.
    for (size_t at = m.find("<resourcelist"); at != std::string::npos;
         at = m.find("<resourcelist", at + 1)) {
      ++depth;
    }
    for (size_t at = m.find("</>"); at != std::string::npos; at = m.find("</>", at + 1)) {
      if (--depth == 0) return static_cast<int>(i);
    }
  }
  return -1;
}

// The list named name of the project file, made before the top list's end
// when missing; answers its closing line.
int EnsureList(TLines& text, const std::string& name) {
  int open = ListLine(text, name);
  if (open < 0) {
    int top = ClosingLine(text, 0);
    if (top < 0) return -1;
    // Example: a top list closing at index 5 gets the new list at 5 and 6 and itself closes at 7;
    // the answer is then 6.
    text.lines.insert(text.lines.begin() + top,
                      {" <resourcelist name=\"" + EscapeValue(name) + "\">", " </resourcelist>"});
    open = top;
  }
  return ClosingLine(text, open);
}

bool Read(const std::string& file, TLines& text, std::string& error) {
  std::optional<std::string> bytes = ReadFileBytes(file);
  if (!bytes) {
    error = HostPathText(file) + " cannot be read";
    return false;
  }
  text = Split(*bytes);
  // Refused before any edit, since the edits need the top list's closing line to insert before.
  if (ClosingLine(text, 0) < 0) {
    error = HostPathText(file) + " holds no list";
    return false;
  }
  return true;
}

// The child list of the top element named name.
const TSGML* ChildList(const TSGML& top, const std::string& name) {
  for (int i = 0; i < top.ChildCount(); ++i) {
    const TSGML* child = top.Child(i);
    // The pointer belongs to top and is good only as long as that tree lives.
    if (child->GetTagName() == "resourcelist" && child->GetAttr("name") == name) return child;
  }
  return nullptr;
}

std::unique_ptr<TSGML> TopElement(const std::string& projectFile) {
  std::optional<std::string> bytes = ReadFileBytes(projectFile);
  if (!bytes) return nullptr;
  TMarkupCursor cursor{*bytes};
  return ScanElement(cursor);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ProjectFilePages(const std::string& projectFile) {
  std::vector<std::pair<std::string, std::string>> pages;
  std::unique_ptr<TSGML> top = TopElement(projectFile);
  if (!top) return pages;
  // Without a pages list the project list itself lists the pages.
  const TSGML* list = ChildList(*top, "pages");
  // This applies only when the list is missing; a pages list without entries gives an empty
  // result.
  if (!list) list = top.get();
  for (int i = 0; i < list->ChildCount(); ++i) {
    const TSGML* entry = list->Child(i);
    if (entry->GetTagName() == "page")
      pages.emplace_back(entry->GetAttr("name"), entry->GetAttr("src"));
  }
  return pages;
}

std::string ProjectFileParam(const std::string& projectFile, const std::string& name) {
  // A missing file, list or parameter and an empty value all give the empty string.
  std::unique_ptr<TSGML> top = TopElement(projectFile);
  const TSGML* params = top ? ChildList(*top, "params") : nullptr;
  if (!params) return {};
  for (int i = 0; i < params->ChildCount(); ++i) {
    const TSGML* p = params->Child(i);
    if (p->GetTagName() == "param" && p->GetAttr("name") == name) return p->GetAttr("value");
  }
  return {};
}

bool WriteNewPage(const std::string& file, std::string& error) {
  if (FileExists(file) || DirectoryExists(file)) {
    error = HostPathText(file) + " exists already";
    return false;
  }
  // Without a backslash find_last_of gives npos, and adding 1 wraps to 0, which keeps the whole
  // name. home\demo\first.lumov gives first; a.b.lumov gives a.b.
  std::string name = file.substr(file.find_last_of('\\') + 1);
  if (size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
  TLines text;
  text.lines = {"<resourcelist name=\"" + EscapeValue(name) + "\">",
                " <resourcelist name=\"classes\">",
                " </resourcelist>",
                " <resourcelist name=\"patterns\">",
                " </resourcelist>",
                " <resourcelist name=\"global\">",
                " </resourcelist>",
                " <resourcelist name=\"gen\">",
                " </resourcelist>",
                "</resourcelist>"};
  return Write(file, text, error);
}

bool AddProjectPage(const std::string& projectFile, const std::string& entry,
                    const std::string& src, std::string& error) {
  TLines text;
  if (!Read(projectFile, text, error)) return false;
  int close = EnsureList(text, "pages");
  if (close < 0) {
    error = HostPathText(projectFile) + " holds no list";
    return false;
  }
  // The name is compared unescaped because LineMeaning has decoded the values; the blank in front
  // and the closing quote keep it from matching a part of another name.
  std::string key = " name=\"" + entry + "\"";
  for (int i = ListLine(text, "pages"); i < close; ++i) {
    std::string m = LineMeaning(text.lines[static_cast<size_t>(i)]);
    // An entry already there is success: the file is not written and its old src stays.
    if (m.rfind("<page", 0) == 0 && m.find(key) != std::string::npos) return true;
  }
  text.lines.insert(text.lines.begin() + close,
                    "<page name=\"" + EscapeValue(entry) + "\" src=\"" + EscapeValue(src) + "\"/>");
  return Write(projectFile, text, error);
}

bool SetProjectStartPage(const std::string& projectFile, const std::string& entry,
                         std::string& error) {
  TLines text;
  if (!Read(projectFile, text, error)) return false;
  int close = EnsureList(text, "params");
  if (close < 0) {
    error = HostPathText(projectFile) + " holds no list";
    return false;
  }
  std::string line = "  <param name=\"mainPage\" value=\"" + EscapeValue(entry) + "\"/>";
  for (int i = ListLine(text, "params"); i < close; ++i) {
    std::string m = LineMeaning(text.lines[static_cast<size_t>(i)]);
    // The closing quote keeps out longer names such as mainPage2; the name has to be the first
    // attribute to be found. The whole line is then replaced.
    if (m.rfind("<param name=\"mainPage\"", 0) == 0) {
      text.lines[static_cast<size_t>(i)] = line;
      return Write(projectFile, text, error);
    }
  }
  text.lines.insert(text.lines.begin() + close, line);
  return Write(projectFile, text, error);
}

}  // namespace lumov
