/*
 * Turns the resource tree below usr back into lines and merges them with the text of the file the
 * page came from. SavePageTo makes the text with PageSaveText, which points the resource base
 * folder at the target while TPageWriter walks the tree, then replaces the file in one call. The
 * original text is used twice: the writer asks it which of the loader's own lines the file had,
 * and the merge takes bytes from it.
 */
#include "pages/page_saving.h"

#include <set>

#include "pages/page_line_merge.h"
#include "platform/core/scope_guard.h"
#include "platform/fs/host_fs.h"
#include "resources/classes/class_resource.h"
#include "resources/markup/markup.h"
#include "resources/tree/resource.h"
#include "resources/tree/resource_paths.h"

namespace lumov {
namespace {

// The globals every page load declares.
bool LoaderGlobal(const std::string& name) {
  return PathKey(name) == PathKey("$screenWidth") || PathKey(name) == PathKey("$screenHeight");
}

bool TagMakesResource(std::string_view tag) {
  static const std::set<std::string, std::less<>> kinds = {"resourcelist", "classlist", "class",
                                                           "globalvalue",  "param",     "link",
                                                           "generator",    "cpattern",  "module"};
  if (kinds.count(tag)) return true;
  TResource* root = RootResource();
  // A tag outside the fixed kinds counts when a class of that name lies in classes.customres, so
  // the answer depends on the classes loaded at the time of the save.
  return root && dynamic_cast<TRTTI*>(root->Lookup("classes.customres." + std::string(tag)));
}

class TPageWriter {
 public:
  TPageWriter(const std::string& original, const std::string& pageFile)
      : originalMeanings_(Meanings(original)), pageFile_(pageFile), topName_(TopName(original)) {}

  void Write(TResource& resource, const std::string& indent, std::vector<std::string>& lines) {
    if (auto* list = dynamic_cast<TResourceList*>(&resource)) {
      WriteList(*list, indent, lines);
    } else if (auto* global = dynamic_cast<TGlobalValue*>(&resource)) {
      WriteGlobal(*global, indent, lines);
    } else {
      resource.SaveTo(lines, indent);
    }
  }

 private:
  static std::set<std::string> Meanings(const std::string& text) {
    std::set<std::string> meanings;
    size_t pos = 0;
    while (pos < text.size()) {
      size_t end = text.find('\n', pos);
      if (end == std::string::npos) end = text.size();
      meanings.insert(LineMeaning(std::string_view(text).substr(pos, end - pos)));
      pos = end + 1;
    }
    return meanings;
  }

  // The name of the file's top element, empty when it has none.
  static std::string TopName(const std::string& text) {
    TMarkupCursor cursor{text};
    std::unique_ptr<TSGML> top = ScanElement(cursor);
    return top ? top->GetAttr("name") : std::string();
  }

  bool InOriginal(const std::string& line) const {
    // Looks for the line anywhere in the file, whatever list it stands in.
    return originalMeanings_.count(LineMeaning(line)) > 0;
  }

  void WriteList(TResourceList& list, const std::string& indent, std::vector<std::string>& lines) {
    // A list of another file came through a link and stays one.
    if (!list.Src().empty() && !SamePath(list.Src(), pageFile_)) {
      lines.push_back(indent + "<link src=\"" +
                      EscapeValue(MakeRelative(list.Src(), ResourceBaseDir())) + "\"/>");
      return;
    }
    // The children go to a list of their own first, because whether this list is written at all
    // depends on what they wrote.
    std::vector<std::string> inner;
    for (int i = 0; i < list.Count(); ++i) Write(*list.Item(i), indent + " ", inner);
    // The page is attached as usr; its file names its top list as it likes.
    const std::string& name = indent.empty() && !topName_.empty() ? topName_ : list.Name();
    std::string open = indent + "<resourcelist name=\"" + EscapeValue(name) + "\">";
    // The global list the loader made for its own globals is not the page's.
    if (inner.empty() && list.Count() > 0 && !InOriginal(open)) return;
    lines.push_back(open);
    lines.insert(lines.end(), inner.begin(), inner.end());
    lines.push_back(indent + "</resourcelist>");
  }

  void WriteGlobal(TGlobalValue& global, const std::string& indent,
                   std::vector<std::string>& lines) {
    std::string line = indent + "<globalvalue name=\"" + EscapeValue(global.Name()) +
                       "\" value=\"" + EscapeValue(global.InitText()) + "\"/>";
    // All three must hold: a screen size with an initial value is written even when the file had
    // no such line.
    if (LoaderGlobal(global.Name()) && global.InitText().empty() && !InOriginal(line)) return;
    lines.push_back(line);
  }

  std::set<std::string> originalMeanings_;
  std::string pageFile_;
  std::string topName_;
};

std::string OriginalText(const std::string& file) {
  if (!FileExists(file)) return {};
  return ReadFileBytes(file).value_or(std::string());
}

}  // namespace

std::vector<std::string> PageSaveLines(const std::string& original) {
  std::vector<std::string> lines;
  TResource* root = RootResource();
  TResource* usr = root ? root->Lookup("usr") : nullptr;
  if (!usr) return lines;
  TPageWriter writer(original, usr->Src());
  writer.Write(*usr, "", lines);
  return lines;
}

std::string PageSaveText(const std::string& file, const std::string& originalFile) {
  std::string original = OriginalText(originalFile.empty() ? file : originalFile);
  // Paths are written relative to the folder the file goes into.
  std::string base = ResourceBaseDir();
  // The guard holds base by reference, so base must be declared before it and live longer; it puts
  // the folder back also when the writing throws.
  TScopeGuard restore([&base] { SetResourceBaseDir(base); });
  SetResourceBaseDir(ParentDir(file));
  return MergePageLines(original, PageSaveLines(original), TagMakesResource);
}

bool SavePageTo(const std::string& file, std::string& error, const std::string& original) {
  TResource* root = RootResource();
  // Without usr there would be no new lines, and the merge would drop every resource of the file;
  // so this is checked before anything is written.
  if (!root || !root->Lookup("usr")) {
    error = "no page is open";
    return false;
  }
  std::string text = PageSaveText(file, original);
  if (!ReplaceFileBytes(file, text)) {
    error = HostPathText(file) + " cannot be written";
    return false;
  }
  return true;
}

}  // namespace lumov
