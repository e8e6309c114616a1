// Reading resources from markup text and files; the root and the resource
// base directory.
#include <algorithm>

#include "platform/core/scope_guard.h"
#include "platform/fs/host_fs.h"
#include "resources/markup/markup.h"
#include "resources/markup/message_port.h"
#include "resources/tree/resource.h"
#include "runtime/vm/catalogue.h"

namespace lumov {
namespace {

TResource* rootResource = nullptr;

std::string& BaseDir() {
  static std::string dir;
  return dir;
}

// Files being read right now, outermost first: a link back to one of them
// would never end.
std::vector<std::string>& FilesBeingRead() {
  static std::vector<std::string> files;
  return files;
}

// Nesting of linked files beyond this is refused as well.
constexpr size_t kMaxLinkDepth = 16;

}  // namespace

TResource* RootResource() {
  return rootResource;
}
void SetRootResource(TResource* root) {
  rootResource = root;
}

const std::string& ResourceBaseDir() {
  return BaseDir();
}
void SetResourceBaseDir(std::string_view dir) {
  BaseDir() = std::string(dir);
}

std::optional<std::string> ReadTextFile(std::string_view path) {
  return ReadTextLines(path);
}

std::unique_ptr<TResource> ParseResource(std::string_view text, std::string_view baseDir) {
  TMarkupCursor cursor{text, 0};
  std::unique_ptr<TSGML> element = ScanElement(cursor);
  if (!element) return nullptr;
  std::string base = baseDir.empty() ? ResourceBaseDir() : std::string(baseDir);
  return CreateFromElement(*element, base);
}

std::unique_ptr<TResource> LoadResourceFile(std::string_view path) {
  std::string resolved = ResolvePath(path, ResourceBaseDir());
  auto& reading = FilesBeingRead();
  bool looping = std::any_of(reading.begin(), reading.end(),
                             [&](const std::string& f) { return SamePath(f, resolved); });
  if (looping || reading.size() >= kMaxLinkDepth) {
    std::string message = HostPathText(resolved) + CatalogueText(" is linked from itself.");
    ShowMessage(message);
    throw EResourceError(message);
  }
  std::optional<std::string> text = ReadTextFile(resolved);
  if (!text) {
    ShowMessage(HostPathText(resolved) + CatalogueText(" is not found."));
    throw EResourceError("Cannot open file \"" + resolved + "\".");
  }
  reading.push_back(resolved);
  std::unique_ptr<TResource> resource;
  {
    TScopeGuard done([&reading] { reading.pop_back(); });
    resource = ParseResource(*text, ParentDir(resolved));
  }
  if (resource) resource->SetSrc(resolved);
  return resource;
}

}  // namespace lumov
