// What the language server knows of the files around the documents: the
// documents the client has open (their text wins over the file on disk),
// the classes of the kernel library, and for a source file its project —
// the pages (.cmml) of its folder with their classes and the globals they
// declare — with the outline and doc comments of every class, read again
// when its text changes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/dev/lsp_text.h"
#include "frontend/class_doc.h"
#include "frontend/source_outline.h"

namespace lumov {

struct TOpenDocument {
  std::string uri;
  int64_t version = 0;
  TTextView view;
};

// A class a project or the kernel library names.
struct TClassSource {
  std::string name;    // kernel text
  std::string dotted;  // classes.scr.Sprite; the name for a page's class
  std::string path;    // host path of its source
  bool kernel = false;
};

// A global a page declares: by a generator (with its class), a globalvalue
// or a picture's first pattern number.
struct TPageGlobal {
  std::string name;
  std::string className;
  std::string page;  // host path of the page file
};

struct TProject {
  std::string folder;
  std::vector<std::string> pages;  // host paths
  std::vector<TClassSource> classes;
  std::vector<TPageGlobal> globals;
};

// A class's source read for the editor.
struct TClassInfo {
  TTextView view;
  TSourceOutline outline;
  TClassDoc doc;
};

class TLspWorkspace {
 public:
  std::map<std::string, TOpenDocument> documents;  // by host path
  std::vector<TClassSource> kernelClasses;
  std::vector<std::string> roots;  // host folders the client works in

  // Lists the classes of the booted kernel library.
  void ReadKernelClasses();
  TOpenDocument* Document(const std::string& path);
  // The text of a source: the open document's, else the file's (nullptr
  // when it cannot be read).
  const TClassInfo* Info(const std::string& path);
  // The project of the folder a source lies in; the source itself is one of
  // its classes even when no page names it.
  // A folder below the pages that name it counts as theirs.
  TProject ProjectOf(const std::string& sourcePath);
  // The pages of a folder with their classes and globals.
  TProject ProjectIn(const std::string& folder);

  // A class by name as a source of project sees it: the project's classes,
  // then the kernel library's by short or dotted name.
  const TClassSource* FindClass(const TProject& project, std::string_view name) const;
  // The class and its ancestors, nearest first (a loop ends the chain).
  std::vector<const TClassSource*> Chain(const TProject& project, const TClassSource* cls);
  // The class whose source this is, within its project.
  const TClassSource* ClassOfPath(const TProject& project, const std::string& path) const;

 private:
  struct TCached {
    int64_t stamp = -1;
    int64_t version = -1;
    bool fromDocument = false;
    std::unique_ptr<TClassInfo> info;
  };
  std::map<std::string, TCached> cache_;
};

std::string FolderOf(const std::string& path);

std::string BaseName(const std::string& path);  // without its extension
// Reads a source file as the kernel does: valid UTF-8 that is not plain
// ASCII is converted, anything else is taken as code page 932.
std::optional<TTextView> ReadSourceFile(const std::string& path);

}  // namespace lumov
