/*
 * Connects markup elements to script classes under classes.customres. Once installed, the factory
 * turns an element whose tag names such a class into a TCustomResource and, if the class is
 * compiled, gives it a script object filled from the element's resinst children. InitStep then
 * asks that object's onInit how far it has come, and SaveTo writes its string fields back as
 * resinst children. The native functions let scripts reach resources through handles, and calls
 * into scripts pass their values through global cells.
 */
#include "pages/custom_resource.h"

#include "resources/classes/class_resource.h"
#include "resources/markup/markup.h"
#include "resources/markup/message_port.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/host_list.h"
#include "runtime/vm/instance_pool.h"
#include "runtime/vm/object.h"
#include "runtime/vm/string_object.h"
#include "runtime/vm/symbols.h"

namespace lumov {
namespace {

// Null means that there is no root resource or no global of that name, so callers test the cell
// before using it.
TValue* GlobalCell(std::string_view name) {
  TResource* root = RootResource();
  TResource* global = root ? root->Lookup(name) : nullptr;
  return global ? global->ValueRef() : nullptr;
}

// The field of the object's class named name, or -1. Fields are never added:
// a compiled class's objects have a fixed size.
int32_t FieldOf(const TScriptClass& cls, std::string_view name) {
  // FindSymbol answers a negative number for a name without a symbol, and such a name cannot be a
  // field.
  int32_t symbol = FindSymbol(name);
  if (symbol < 0) return -1;
  // The cache starts at 0 and is thrown away, so nothing is remembered from one lookup to the
  // next.
  uint32_t cache = 0;
  return cls.LookupField(symbol, cache);
}

// A field the class does not have is skipped silently, so markup may carry names that the class
// lacks.
void SetStringField(TfObject& object, std::string_view field, std::string_view text) {
  int32_t i = FieldOf(*object.Class(), field);
  if (i >= 0) SetObject(object.Field(static_cast<uint32_t>(i)), NewString(text));
}

// Without a compiled class the resource stays without an object; InitStep and SaveTo both allow
// for that.
void MakeScriptObject(TCustomResource& resource, const TSGML& element) {
  TResource* root = RootResource();
  auto* cls = root ? dynamic_cast<TRTTI*>(root->Lookup(resource.Tag())) : nullptr;
  if (!cls || !cls->compiled) return;
  TfObject* object = NewInstance(cls);
  SetObject(resource.ScriptObjectCell(), object);
  int32_t generator = FieldOf(*cls, "_generator");
  // The object keeps its resource's handle, not a pointer; ResourceArg turns such a handle back
  // into the resource.
  if (generator >= 0) SetNative(object->Field(static_cast<uint32_t>(generator)), resource.Handle());
  for (int i = 0; i < element.ChildCount(); ++i) {
    const TSGML& child = *element.Child(i);
    // This is the form SaveTo writes, so the two must change together or saved strings will not be
    // read back.
    if (child.GetTagName() == "resinst" && child.GetAttr("type") == "string") {
      SetStringField(*object, child.GetAttr("name"), child.GetAttr("value"));
    }
  }
}

TResource* ResourceArg(TValue* receiver, int32_t count) {
  if (count < 1) return nullptr;
  return LookupHostAs<TResource>(NativeOf(*NativeArg(receiver, 1)));
}

// The answer replaces the receiver. An argument that names no resource gives 0, while a call
// without arguments leaves the receiver as it was.
void AnswerText(TValue* receiver, int32_t count, std::string (*text)(const TResource&)) {
  if (TResource* r = ResourceArg(receiver, count)) {
    SetObject(*receiver, NewString(text(*r)));
  } else if (count >= 1) {
    SetInt(*receiver, 0);
  }
}

void GetName(TValue* receiver, int32_t count, int32_t) {
  AnswerText(receiver, count, [](const TResource& r) { return r.Name(); });
}

void GetUrl(TValue* receiver, int32_t count, int32_t) {
  AnswerText(receiver, count, [](const TResource& r) { return r.Src(); });
}

void GetFullPath(TValue* receiver, int32_t count, int32_t) {
  AnswerText(receiver, count, [](const TResource& r) { return FullName(r); });
}

// The items of a list as an Array of their native values, made by the kernel
// snippet that gives a host list to a new Array.
void GetSubRes(TValue* receiver, int32_t count, int32_t) {
  // A missing argument, an unknown handle and a resource that is not a list all end up as null
  // here and are answered with null.
  auto* list = dynamic_cast<TResourceList*>(ResourceArg(receiver, count));
  TValue* in = GlobalCell("$_1");
  TValue* out = GlobalCell("$_2");
  if (!list || !in || !out) {
    SetNull(*receiver);
    return;
  }
  // The list is made with new and is meant to pass to the script Array through _setBody. The
  // handle is kept because it can show afterwards whether the list still exists.
  auto* items = new TList();
  for (int i = 0; i < list->Count(); ++i) items->Add(NativeValue(list->Item(i)->Handle()));
  THostHandle handle = items->Handle();
  SetNative(*in, handle);
  // The global may still hold the Array of an earlier call; cleared, it cannot pass for this
  // call's answer if the snippet fails.
  SetNull(*out);
  EvaluateSnippet("$_2=new Array();$_2._setBody($_1);");
  if (out->tag != tvObject) {
    // No Array took the list; it is still ours.
    if (auto* left = ListOf(NativeValue(handle))) delete left;
    SetNull(*receiver);
    return;
  }
  AssignValue(*receiver, out);
}

void GetCustomRes(TValue* receiver, int32_t count, int32_t) {
  if (auto* custom = dynamic_cast<TCustomResource*>(ResourceArg(receiver, count))) {
    AssignValue(*receiver, &custom->ScriptObjectCell());
  } else {
    SetNull(*receiver);
  }
}

// Keeps the names in the table below callable; the receiver is left unchanged.
void WithoutEffect(TValue*, int32_t, int32_t) {}

}  // namespace

// Null means the element is not a custom resource: its tag is empty, there is no root, or no class
// of that name exists under classes.customres. For example, tag Ranking needs
// classes.customres.Ranking.
std::unique_ptr<TResource> MakeCustomResource(const TSGML& element, const std::string& baseDir) {
  const std::string& tag = element.GetTagName();
  TResource* root = RootResource();
  if (tag.empty() || !root || !dynamic_cast<TRTTI*>(root->Lookup("classes.customres." + tag))) {
    return nullptr;
  }
  auto resource = std::make_unique<TCustomResource>(tag);
  ReadCommonAttributes(*resource, element, baseDir);
  if (tag == "Ranking" && !element.GetAttr("browserURL").empty()) {
    ShowMessage(CatalogueText(
        "This page are created by older version of Lumov: Ranking on the Net disabled."));
    return resource;
  }
  // The Ranking case above returns before this step, so that resource has no script object:
  // InitStep passes over it and SaveTo falls back on its tag.
  MakeScriptObject(*resource, element);
  return resource;
}

void InstallCustomResourceKind() {
  SetCustomResourceFactory(MakeCustomResource);
}

// Adds at most one to the context's counters per call. A resource without a script object, or a
// missing global cell, adds nothing.
void TCustomResource::InitStep(TInitContext& context) {
  TValue& object = ScriptObjectCell();
  TValue* in = GlobalCell("$_tmp_val1");
  TValue* out = GlobalCell("$_tmp_val2");
  if (object.tag != tvObject || !in || !out) return;
  AssignValue(*in, &object);
  // A failing onInit leaves the answer null (pending), never an earlier
  // resource's answer.
  SetNull(*out);
  bool ran = EvaluateSnippet("$_tmp_val2=$_tmp_val1.onInit();");
  // The global gives up its reference to the object whether or not the snippet ran.
  SetInt(*in, 0);
  if (!ran) {
    ++context.done;  // no script can run: nothing to wait for
    return;
  }
  // An onInit answer of 0 or 1 counts as pending, 2 as done and 3 as failed; other numbers are not
  // counted. The null set beforehand reads as 0.
  switch (ValueToInt(*out)) {
    case 0:
    case 1:
      ++context.pending;
      break;
    case 2:
      ++context.done;
      break;
    case 3:
      ++context.failed;
      break;
    default:
      break;
  }
}

void TCustomResource::SaveTo(std::vector<std::string>& lines, const std::string& /*indent*/) {
  TfObject* object = ObjectOf(ScriptObjectCell());
  TScriptClass* cls = object ? object->Class() : nullptr;
  // A resource that never got an object keeps its tag, so saving a page does
  // not drop the element.
  TSGML element(cls ? cls->ClassName() : tag_);
  element.SetAttr("name", Name());
  element.SetAttr("src", MakeRelative(Src(), ResourceBaseDir()));
  if (cls) {
    for (size_t i = 0; i < cls->fields.size(); ++i) {
      TfObject* value = ObjectOf(object->Field(static_cast<uint32_t>(i)));
      // Only string fields are saved; others, such as the handle in _generator, are left out and
      // MakeScriptObject sets that one anew on loading.
      if (!value || !IsStringObject(value)) continue;
      auto child = std::make_unique<TSGML>("resinst");
      child->SetAttr("type", "string");
      child->SetAttr("name", SymbolName(cls->fields[i].symbol));
      child->SetAttr("value", StringObjectText(value));
      element.AddChild(std::move(child));
    }
  }
  // The element goes in as one entry with an empty indent, whatever indent the caller passed.
  lines.push_back(element.WriteElement(""));
}

const TNativeGroup& CustomResourceNatives() {
  static const TNativeGroup group = {
      {"classes.customres.CustomResource", "_n_getName", GetName},
      {"classes.customres.CustomResource", "_n_getURL", GetUrl},
      {"classes.customres.CustomResource", "_n_getFullPath", GetFullPath},
  };
  return group;
}

const TNativeGroup& BuiltInResourceNatives() {
  static const TNativeGroup group = {
      {"BuiltInResource", "_n_getSubRes", GetSubRes},
      {"BuiltInResource", "_n_getCustomRes", GetCustomRes},
      {"BuiltInResource", "_n_addSubRes", WithoutEffect},
      {"BuiltInResource", "_n_delSubRes", WithoutEffect},
      {"BuiltInResource", "_n_onInit", WithoutEffect},
      {"BuiltInResource", "_n_save", WithoutEffect},
  };
  return group;
}

}  // namespace lumov
