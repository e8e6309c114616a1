// Reading resources from markup text and files; the root and the resource
// base directory.
#include <algorithm>

#include "platform/core/kernel_context.h"
#include "platform/core/scope_guard.h"
#include "platform/fs/host_fs.h"
#include "resources/markup/markup.h"
#include "resources/markup/message_port.h"
#include "resources/tree/resource.h"
#include "runtime/vm/catalogue.h"

namespace lumov {
namespace {

// The root of the kernel's resource tree (owned by whoever read it).
struct TRootResource {
  static constexpr TKernelSlot kKernelSlot = TKernelSlot::kResourceTree;
  TResource* rootResource = nullptr;
};
TRootResource& Root() {
  return KernelPart<TRootResource>();
}

std::string& BaseDir() {
  return KernelValue<std::string, TKernelSlot::kResourceBaseDir>();
}

// Files being read right now, outermost first: a link back to one of them
// would never end.
std::vector<std::string>& FilesBeingRead() {
  return KernelValue<std::vector<std::string>, TKernelSlot::kFilesBeingRead>();
}

// Nesting of linked files beyond this is refused as well.
constexpr size_t kMaxLinkDepth = 16;

}  // namespace

TResource* RootResource() {
  return Root().rootResource;
}
void SetRootResource(TResource* root) {
  Root().rootResource = root;
}

const std::string& ResourceBaseDir() {
  return BaseDir();
}
void SetResourceBaseDir(std::string_view dir) {
  BaseDir() = std::string(dir);
}

// A failure with a line number is bad text and is described, into problem when the caller gave
// one, else in a message. A failure without a line number comes back as a silent nullopt, which is
// how LoadResourceFile tells a missing file from a bad one.
std::optional<std::string> ReadTextFile(std::string_view path, std::string* problem) {
  TFileTextError error;
  std::optional<std::string> text = ReadTextLines(path, &error);
  if (!text && error.line > 0) {
    std::string message = DescribeFileTextError(HostPathText(path), error);
    if (problem != nullptr) {
      *problem = std::move(message);
    } else {
      ShowMessage(message);
    }
  }
  return text;
}

// An empty answer covers both sound markup and a file that could not be read, so it does not prove
// that the file is there.
std::string ResourceFileProblem(std::string_view path) {
  std::string unreadable;  // reading the file for the tree has reported it
  std::optional<std::string> text = ReadTextFile(path, &unreadable);
  if (!text) return {};
  switch (FindMarkupProblem(*text)) {
    case TMarkupProblem::kNone:
      return {};
    case TMarkupProblem::kEmpty:
      return std::string(path) + CatalogueText(" is empty: it holds no resources.");
    case TMarkupProblem::kNoElement:
      return std::string(path) + CatalogueText(" holds no resource markup.");
    case TMarkupProblem::kIncomplete:
      return std::string(path) + CatalogueText(" is cut short: its markup ends inside an element.");
  }
  return {};
}

// Scans one element from the start of the text and builds from that; null when no element is
// found. An empty baseDir stands for the resource base directory.
std::unique_ptr<TResource> ParseResource(std::string_view text, std::string_view baseDir) {
  TMarkupCursor cursor{text, 0};
  std::unique_ptr<TSGML> element = ScanElement(cursor);
  if (!element) return nullptr;
  std::string base = baseDir.empty() ? ResourceBaseDir() : std::string(baseDir);
  return CreateFromElement(*element, base);
}

// Returns null only when the text yields no resource; a loop, bad text or a missing file raises
// EResourceError.
std::unique_ptr<TResource> LoadResourceFile(std::string_view path) {
  std::string resolved = ResolvePath(path, ResourceBaseDir());
  auto& reading = FilesBeingRead();
  bool looping = std::any_of(reading.begin(), reading.end(),
                             [&](const std::string& f) { return SamePath(f, resolved); });
  // With 16 files already being read, the 17th is refused even if it is not among them.
  if (looping || reading.size() >= kMaxLinkDepth) {
    // The loader's caller shows the error.
    throw EResourceError(HostPathText(resolved) + CatalogueText(" is linked from itself."));
  }
  std::string problem;
  std::optional<std::string> text = ReadTextFile(resolved, &problem);
  if (!text && !problem.empty()) throw EResourceError(problem);
  if (!text) {
    ShowMessage(HostPathText(resolved) + CatalogueText(" is not found."));
    throw EResourceError("Cannot open file \"" + resolved + "\".");
  }
  // Pushed only after the read succeeded, so the throws above leave the list as it was.
  reading.push_back(resolved);
  std::unique_ptr<TResource> resource;
  {
    // The pop must also happen when parsing throws; a stale entry would make every later load of
    // this file look like a loop. Nested loads push and pop in pairs, so the last entry here is
    // this file's own.
    TScopeGuard done([&reading] { reading.pop_back(); });
    // Paths inside the file count from its own folder: for "C:\a\b.txt" the base is "C:\a".
    resource = ParseResource(*text, ParentDir(resolved));
  }
  if (resource) resource->SetSrc(resolved);
  return resource;
}

}  // namespace lumov
