/*
 * Finds the classes a source can refer to and keeps what has been read of each. A project is put
 * together anew from the markup pages of a folder on each request, while the outline and
 * documentation of a source are cached by path in Info. An open document takes precedence over the
 * file on disk. FindClass and Chain then resolve names against a project and the kernel classes,
 * which ReadKernelClasses must have loaded first. Their results are pointers into those lists, so
 * the project and kernelClasses must outlive them unchanged.
 */
#include "app/dev/lsp_workspace.h"

#include <algorithm>

#include "platform/core/ascii_case.h"
#include "platform/core/file_text.h"
#include "platform/fs/host_fs.h"
#include "resources/classes/class_resource.h"
#include "resources/markup/markup.h"
#include "resources/tree/resource.h"

namespace lumov {
namespace {

// Passes over resources that are not classes and classes without a source, as there would be no
// text to show for them. What it collects is marked as kernel, which Chain relies on.
class TClassCollector : public TResourceIterator {
 public:
  explicit TClassCollector(std::vector<TClassSource>& out) : out_(out) {}
  void Visit(TResource* resource) override {
    auto* cls = dynamic_cast<TRTTI*>(resource);
    if (!cls || cls->Src().empty()) return;
    out_.push_back({cls->Name(), cls->DottedName(), HostPathFor(cls->Src()), true});
  }

 private:
  std::vector<TClassSource>& out_;
};

// Returns the bytes as they are in the file; decoding is left to the callers, who must look at ok
// first.
std::string KernelTextOfFile(const std::string& path, bool& ok) {
  std::string bytes;
  ok = ReadRegularFile(KernelPathFromHost(path), kKernelFileLimit, bytes) == TRegularRead::kOk;
  return bytes;
}

// Goes through the element and all its descendants, so a class tag counts at any depth.
void CollectPage(const TSGML& element, const std::string& page, const std::string& folder,
                 TProject& project) {
  const std::string& tag = element.GetTagName();
  if (tag == "class") {
    std::string name = element.GetAttr("name");
    std::string src = element.GetAttr("src");
    if (!name.empty() && !src.empty()) {
      // The first class of a name wins, across all pages of the folder, and names that differ only
      // in ASCII case are the same.
      bool known =
          std::any_of(project.classes.begin(), project.classes.end(),
                      [&](const TClassSource& c) { return SameIgnoringAsciiCase(c.name, name); });
      // src is relative to the folder of the page, and the two are joined in the kernel's form,
      // with a backslash, before going back to a host path.
      std::string path = HostPathFor(KernelPathFromHost(folder) + "\\" + src);
      if (!known) project.classes.push_back({name, name, path, false});
    }
  } else if (tag == "generator" || tag == "globalvalue" || tag == "cpattern") {
    std::string name = element.GetAttr("name");
    if (!name.empty()) project.globals.push_back({name, element.GetAttr("className"), page});
  }
  for (int i = 0; i < element.ChildCount(); ++i) {
    CollectPage(*element.Child(i), page, folder, project);
  }
}

}  // namespace

// "/a/b" gives "/a", "/a" gives "/" and "a" gives ".". A slash at the end counts, so "/a/" gives
// "/a".
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : slash == 0 ? "/" : path.substr(0, slash);
}

// Only the last extension goes: "/a/b.c.lumov" gives "b.c". A name whose only dot is its first
// character is kept whole.
std::string BaseName(const std::string& path) {
  std::string name = path.substr(path.rfind('/') + 1);
  size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::optional<TTextView> ReadSourceFile(const std::string& path) {
  bool ok = false;
  std::string bytes = KernelTextOfFile(path, ok);
  if (!ok) return std::nullopt;
  // Text with only ASCII bytes is the same in both encodings and goes the kernel way. With other
  // bytes present, valid UTF-8 is taken as UTF-8 and the rest as code page 932.
  bool plain = std::all_of(bytes.begin(), bytes.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!plain && IsValidUtf8(bytes)) return TTextView::FromUtf8(std::move(bytes));
  return TTextView::FromKernel(std::move(bytes));
}

void TLspWorkspace::ReadKernelClasses() {
  // Pointers into the old list, such as those from FindClass or Chain, are invalid from here on.
  // Without a root resource the list stays empty.
  kernelClasses.clear();
  TResource* root = RootResource();
  if (!root) return;
  TClassCollector collector(kernelClasses);
  root->ForEach(collector);
}

TOpenDocument* TLspWorkspace::Document(const std::string& path) {
  auto it = documents.find(path);
  return it == documents.end() ? nullptr : &it->second;
}

// Gives null if there is neither an open document nor a readable file. A rebuild destroys the
// former info of that path, so do not hold on to the result or to members of its outline across
// changes to the source.
const TClassInfo* TLspWorkspace::Info(const std::string& path) {
  TCached& cached = cache_[path];
  if (TOpenDocument* doc = Document(path)) {
    // fromDocument tells which of version and stamp is in force. Without it, an entry made from
    // the file could pass for the document's, or the other way round.
    if (!cached.info || !cached.fromDocument || cached.version != doc->version) {
      cached.info = std::make_unique<TClassInfo>();
      cached.info->view = doc->view;
      cached.fromDocument = true;
      cached.version = doc->version;
    } else {
      return cached.info.get();
    }
  } else {
    // The time is taken before the file is read. If the file is written in between, the stored
    // stamp is the older one and the next call reads the file again.
    int64_t stamp = FileModifiedNanos(KernelPathFromHost(path));
    if (cached.info && !cached.fromDocument && cached.stamp == stamp) return cached.info.get();
    std::optional<TTextView> view = ReadSourceFile(path);
    if (!view) {
      // The lookup above has already made an empty entry, which must go again. The reference
      // cached is dead after this.
      cache_.erase(path);
      return nullptr;
    }
    cached.info = std::make_unique<TClassInfo>();
    cached.info->view = std::move(*view);
    cached.fromDocument = false;
    cached.stamp = stamp;
  }
  TClassInfo& info = *cached.info;
  // Both are read from the kernel text, so the offsets in the outline are kernel offsets.
  info.outline = ReadSourceOutline(info.view.kernel);
  std::string name = BaseName(path);
  info.doc = ReadClassDoc(info.view.kernel, name, name);
  return &info;
}

TProject TLspWorkspace::ProjectIn(const std::string& folder) {
  TProject project;
  project.folder = folder;
  std::string kernelFolder = KernelPathFromHost(project.folder);
  for (const std::string& name : ListFiles(kernelFolder + "\\*.cmml")) {
    std::string page = project.folder + "/" + HostPathText(name);
    bool ok = false;
    std::string bytes = KernelTextOfFile(page, ok);
    // A page that cannot be read is not listed in pages either, so for ProjectOf it is as if it
    // were not there.
    if (!ok) continue;
    std::string text;
    TFileTextError error;
    // If the page does not convert, its raw bytes are scanned instead, so that its classes are not
    // lost.
    if (!FileTextToKernel(bytes, text, error)) text = bytes;
    project.pages.push_back(page);
    TMarkupCursor cursor{text};
    while (std::unique_ptr<TSGML> element = ScanElement(cursor)) {
      CollectPage(*element, page, project.folder, project);
    }
  }
  return project;
}

TProject TLspWorkspace::ProjectOf(const std::string& sourcePath) {
  TProject project = ProjectIn(FolderOf(sourcePath));
  auto names = [&](const TProject& p) {
    return std::any_of(p.classes.begin(), p.classes.end(),
                       [&](const TClassSource& c) { return c.path == sourcePath; });
  };
  // A page may keep its classes in a folder below its own: the nearest
  // folder upwards whose pages name the source.
  if (project.pages.empty()) {
    std::string folder = FolderOf(sourcePath);
    // Looks at no more than three folders and stops at "/" or ".". For "/w/app/src/x.lumov" these
    // are "/w/app", "/w" and "/", and one is taken only if its pages name this very path.
    for (int up = 0; up < 3 && folder.size() > 1; ++up) {
      folder = FolderOf(folder);
      TProject above = ProjectIn(folder);
      if (names(above)) return above;
    }
  }
  bool isSource =
      sourcePath.size() > 6 && AsciiLower(sourcePath.substr(sourcePath.size() - 6)) == ".lumov";
  // A source that no page and no kernel class accounts for is added under its file name, so that
  // ClassOfPath finds it in its own project.
  if (isSource && !ClassOfPath(project, sourcePath)) {
    project.classes.push_back({BaseName(sourcePath), BaseName(sourcePath), sourcePath, false});
  }
  return project;
}

const TClassSource* TLspWorkspace::ClassOfPath(const TProject& project,
                                               const std::string& path) const {
  for (const TClassSource& c : project.classes) {
    if (c.path == path) return &c;
  }
  for (const TClassSource& c : kernelClasses) {
    if (c.path == path) return &c;
  }
  return nullptr;
}

// A name with a dot is compared with the dotted names of the kernel classes alone. A plain name is
// looked up in the project first, so a project's class hides a kernel class of the same name.
const TClassSource* TLspWorkspace::FindClass(const TProject& project, std::string_view name) const {
  if (name.empty()) return nullptr;
  bool dotted = name.find('.') != std::string_view::npos;
  if (!dotted) {
    for (const TClassSource& c : project.classes) {
      if (SameIgnoringAsciiCase(c.name, name)) return &c;
    }
  }
  for (const TClassSource& c : kernelClasses) {
    if (SameIgnoringAsciiCase(dotted ? c.dotted : c.name, name)) return &c;
  }
  return nullptr;
}

std::vector<const TClassSource*> TLspWorkspace::Chain(const TProject& project,
                                                      const TClassSource* cls) {
  std::vector<const TClassSource*> chain;
  // Ends on an unknown superclass, after 64 classes, or at a class already listed: if A extends B
  // and B extends A, the chain is A, B. A class is added before its source is read, so one that
  // cannot be read is still the last entry.
  while (cls && chain.size() < 64 && std::find(chain.begin(), chain.end(), cls) == chain.end()) {
    chain.push_back(cls);
    const TClassInfo* info = Info(cls->path);
    if (!info || !info->outline.hasExtends) break;
    // A kernel class names its superclass as the kernel does; a project's
    // class may name another class of the project.
    cls = cls->kernel ? FindClass(TProject{}, info->outline.superclass)
                      : FindClass(project, info->outline.superclass);
  }
  return chain;
}

}  // namespace lumov
