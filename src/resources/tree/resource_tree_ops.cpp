// Operations on the tree by dotted path: attach, remove, save, names.
#include "platform/fs/host_fs.h"
#include "resources/markup/markup.h"
#include "resources/markup/message_port.h"
#include "resources/tree/resource.h"
#include "runtime/vm/catalogue.h"

namespace lumov {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// An empty path gives the root itself, which is what makes ParentPath of an undotted name work as
// a parent.
TResource* AtRoot(std::string_view path) {
  TResource* root = RootResource();
  return root ? root->Lookup(path) : nullptr;
}

// The number N of a trailing "_N" ("/\_([0-9][0-9]*)$/"), or -1. Numbers too
// large for 32 bits count as the largest 32-bit number.
int64_t NumberSuffix(std::string_view name) {
  size_t end = name.size();
  size_t start = end;
  while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9') --start;
  // Digits alone are not enough: "a_12" gives 12, while "a12", "12" and "a_" give -1.
  if (start == end || start == 0 || name[start - 1] != '_') return -1;
  int64_t n = 0;
  for (size_t i = start; i < end; ++i) {
    n = n * 10 + (name[i] - '0');
    // Checked after every digit, so n stays far inside 64 bits however long the run of digits is.
    if (n > INT32_MAX) return INT32_MAX;
  }
  return n;
}

// name without a trailing "_N" ("s/\_[0-9][0-9]*$//").
std::string_view WithoutNumberSuffix(std::string_view name) {
  // Past this test an underscore surely stands before the digits, so start - 1 below cannot wrap.
  if (NumberSuffix(name) < 0) return name;
  size_t start = name.size();
  while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9') --start;
  return name.substr(0, start - 1);
}

}  // namespace

std::string ParentPath(std::string_view path) {
  size_t dot = path.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(path.substr(0, dot));
}

std::string LastComponent(std::string_view path) {
  size_t dot = path.rfind('.');
  return std::string(dot == std::string_view::npos ? path : path.substr(dot + 1));
}

// Writes markup for the new resource, parses it and attaches the result at path. The pointer
// returned is borrowed from the tree; on failure it is null and the new resource is destroyed,
// though a file written on the way stays.
TResource* AttachNew(std::string_view file, std::string_view path, TAttachKind kind) {
  std::string last = LastComponent(path);
  std::string markup;
  // Empty when file is empty, or relative with no base directory set; then no file is created
  // below.
  std::string resolved = ResolvePath(file, ResourceBaseDir());
  switch (kind) {
    case TAttachKind::kList:
      markup = "<resourcelist name=\"" + EscapeValue(last) + "\"></resourcelist>";
      break;
    case TAttachKind::kGlobalValue:
      markup = "<globalvalue name=\"" + EscapeValue(last) + "\" value=\"0\">";
      break;
    case TAttachKind::kClass:
      markup = "<class src=\"" + EscapeValue(file) + "\">";
      // An existing file is never overwritten. A new one is written before ParseResource runs, so
      // that reading the src finds something there.
      if (!resolved.empty() && !FileExists(resolved)) {
        WriteTextLines(resolved, {"extends classes.lang.Object;"});
      }
      break;
    case TAttachKind::kLink:
      markup = "<link src=\"" + EscapeValue(file) + "\">";
      if (!resolved.empty() && !FileExists(resolved)) {
        WriteTextLines(resolved,
                       {"<resourcelist name=\"" + EscapeValue(last) + "\">", "</resourcelist>"});
      }
      break;
  }
  std::unique_ptr<TResource> made = ParseResource(markup, ResourceBaseDir());
  if (!made) return nullptr;
  // The class and link markup carries only a src, so the name has to be set here.
  made->SetName(last);
  bool hasFile = kind == TAttachKind::kClass || kind == TAttachKind::kLink;
  // Src keeps the path as the caller gave it, not the resolved one. Lists and global values get an
  // empty Src, which SaveAt refuses.
  made->SetSrc(hasFile ? file : std::string_view());
  TResource* raw = made.get();
  return AttachAt(path, std::move(made)) ? raw : nullptr;
}

// Takes ownership whatever the outcome: when the parent is not found, the resource is destroyed on
// return. Any name it had is replaced by the last part of path.
bool AttachAt(std::string_view path, std::unique_ptr<TResource> resource) {
  if (!resource) return false;
  resource->SetName(LastComponent(path));
  TResource* parent = AtRoot(ParentPath(path));
  if (!parent) return false;
  return parent->Add(std::move(resource)) != nullptr;
}

void RemoveAt(std::string_view path) {
  TResource* parent = AtRoot(ParentPath(path));
  TResource* target = AtRoot(path);
  // Lookup at the root may answer with a resource that is no child of the root, such as a class
  // found by its short name; a list's Remove then finds no match and changes nothing.
  if (parent && target) parent->Remove(target);
}

void SaveAt(std::string_view path) {
  TResource* resource = AtRoot(path);
  if (!resource) return;
  if (resource->Src().empty()) {
    ShowMessage(HostPathText(path) + CatalogueText(" Cannot be saved."));
    return;
  }
  std::vector<std::string> lines;
  resource->SaveTo(lines, "");
  WriteTextLines(resource->Src(), lines);
}

// Joins the names of the ancestors, leaving out the root: "x" in "usr" under the root gives
// "usr.x". The topmost ancestor of a detached tree is left out in the same way, since it has no
// parent.
std::string FullName(const TResource& resource) {
  const TResource* root = RootResource();
  std::string name = resource.Name();
  for (const TResource* at = resource.Parent(); at && at != root && at->Parent();
       at = at->Parent()) {
    name = at->Name() + "." + name;
  }
  return name;
}

// A free name comes back unchanged, as does any name when list is not a TResourceList. Otherwise
// the number is one above the largest in use: asking for "a_3" beside "a_3" and "a_7" gives "a_8".
std::string UniqueChildName(const TResource& list, std::string_view name) {
  auto* items = dynamic_cast<const TResourceList*>(&list);
  if (!items || !const_cast<TResourceList*>(items)->FindChild(name)) return std::string(name);
  std::string base(WithoutNumberSuffix(name));
  std::string lowerBase = Lower(base);
  // Starting at 0 drowns the -1 of names without a number, so a lone "a" leads to "a_1".
  int64_t largest = 0;
  for (int i = 0; i < items->Count(); ++i) {
    const std::string& itemName = items->Item(i)->Name();
    // The base may stand anywhere in the item's name, so "xa_9" counts for "a" as well; that can
    // only push the number up.
    if (Lower(itemName).find(lowerBase) == std::string::npos) continue;
    largest = std::max(largest, NumberSuffix(itemName));
  }
  return base + "_" + std::to_string(largest + 1);
}

// Copies only direct children whose names dest lacks. A child present in both is not descended
// into, and source keeps its own items because clones are added.
bool MergeMissing(TResource& dest, const TResource& source) {
  auto* from = dynamic_cast<const TResourceList*>(&source);
  if (!from) return false;
  bool added = false;
  for (int i = 0; i < from->Count(); ++i) {
    TResource* item = from->Item(i);
    if (dest.FindChild(item->Name())) continue;
    std::unique_ptr<TResource> copy = item->Clone();
    if (!copy) continue;
    if (dest.Add(std::move(copy))) added = true;
  }
  return added;
}

// Brings the entry in line with present and does nothing when it already is, so an existing global
// keeps its value. Without "usr" nothing happens; a missing "global" list is made first, even when
// present is false.
void DeclareGlobal(std::string_view name, bool present) {
  TResource* globals = AtRoot("usr.global");
  if (!globals) {
    TResource* usr = AtRoot("usr");
    if (!usr) return;
    std::unique_ptr<TResource> made =
        ParseResource("<resourcelist name=\"global\"></resourcelist>", ResourceBaseDir());
    if (!made) return;
    globals = usr->Add(std::move(made));
    if (!globals) return;
  }
  TResource* entry = globals->FindChild(name);
  if (present && !entry) {
    TSGML element("globalvalue");
    element.SetAttr("name", name);
    element.SetAttr("value", "");
    globals->Add(CreateFromElement(element, ResourceBaseDir()));
  } else if (!present && entry) {
    globals->Remove(entry);
  }
}

}  // namespace lumov
