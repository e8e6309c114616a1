// Making resources from markup elements: the tag registry and the kinds of
// the tree itself (lists, globals, parameters, links).
#include <map>

#include "resources/markup/markup.h"
#include "resources/markup/message_port.h"
#include "resources/tree/resource.h"
#include "runtime/vm/catalogue.h"

namespace lumov {
namespace {

// Recurses through CreateFromElement, so nested lists come out as nested resources. A child with
// an unknown tag arrives as nullptr, which Add must accept.
std::unique_ptr<TResource> MakeList(const TSGML& element, const std::string& baseDir) {
  auto list = std::make_unique<TResourceList>();
  ReadCommonAttributes(*list, element, baseDir);
  for (int i = 0; i < element.ChildCount(); ++i) {
    list->Add(CreateFromElement(*element.Child(i), baseDir));
  }
  return list;
}

std::unique_ptr<TResource> MakeGlobalValue(const TSGML& element, const std::string& baseDir) {
  // The constructor needs the name to intern the cell's symbol; setting it later through SetName
  // would not reach the cell.
  auto global = std::make_unique<TGlobalValue>(element.GetAttr("name"));
  ReadCommonAttributes(*global, element, baseDir);
  // Only stored here; InitStep evaluates it.
  global->SetInitText(element.GetAttr("value"));
  return global;
}

std::unique_ptr<TResource> MakeParam(const TSGML& element, const std::string& baseDir) {
  auto param = std::make_unique<TfParam>();
  ReadCommonAttributes(*param, element, baseDir);
  param->SetValue(element.GetAttr("value"));
  return param;
}

// A link leaves no resource of its own: the one read from the file takes its place, and the link's
// name attribute is not used. A missing file raises, which also ends the making of any list around
// it.
std::unique_ptr<TResource> MakeLink(const TSGML& element, const std::string& baseDir) {
  return LoadResourceFile(ResolvePath(element.GetAttr("src"), baseDir));
}

struct TRegistry {
  // std::less<> lets find take a string_view without building a string.
  std::map<std::string, TResourceFactory, std::less<>> kinds{
      {"resourcelist", MakeList}, {"classlist", MakeList}, {"globalvalue", MakeGlobalValue},
      {"param", MakeParam},       {"link", MakeLink},
  };
  TResourceFactory custom = nullptr;
};

// Built on first use, so kinds can be registered even during static initialization.
TRegistry& Registry() {
  static TRegistry registry;
  return registry;
}

}  // namespace

// A null factory removes the tag, built-in ones included.
void RegisterResourceKind(std::string_view tag, TResourceFactory factory) {
  auto& kinds = Registry().kinds;
  if (factory) {
    kinds.insert_or_assign(std::string(tag), factory);
  } else if (auto it = kinds.find(tag); it != kinds.end()) {
    kinds.erase(it);
  }
}

void SetCustomResourceFactory(TResourceFactory factory) {
  Registry().custom = factory;
}

void ReadCommonAttributes(TResource& resource, const TSGML& element, const std::string& baseDir) {
  resource.SetName(element.GetAttr("name"));
  resource.SetSrc(ResolvePath(element.GetAttr("src"), baseDir));
}

std::unique_ptr<TResource> CreateFromElement(const TSGML& element, const std::string& baseDir) {
  const std::string& tag = element.GetTagName();
  auto& registry = Registry();
  // A registered kind has the last word: its nullptr is returned as it is, without trying the
  // custom factory or showing the message. A nullptr from the custom factory does lead to the
  // message.
  if (auto it = registry.kinds.find(tag); it != registry.kinds.end()) {
    return it->second(element, baseDir);
  }
  if (registry.custom) {
    if (auto made = registry.custom(element, baseDir)) return made;
  }
  ShowMessage(tag + CatalogueText(": Invalid Tag Name"));
  return nullptr;
}

}  // namespace lumov
