// TResource: the operations every kind shares.
#include "resources/tree/resource.h"

#include "runtime/vm/catalogue.h"
#include "runtime/vm/console_port.h"

namespace lumov {

TResource::~TResource() {
  try {
    DestroyScriptObject();
  } catch (...) {
    // A failing onDestroy must not stop the tree from going.
  }
}

void TResource::DestroyScriptObject() {
  if (scriptObject_.tag != tvObject) return;
  TResource* root = RootResource();
  TResource* global = root && root != this ? root->Lookup("$_1") : nullptr;
  if (global && global->ValueRef() && KernelLinks().RunsSnippets()) {
    AssignValue(*global->ValueRef(), &scriptObject_);
    EvaluateSnippet("$_1.onDestroy();");
  }
  SetInt(scriptObject_, 0);
}

TResource* TResource::Add(std::unique_ptr<TResource> /*child*/) {
  return nullptr;
}

TValue* TResource::ScriptObject() {
  if (scriptObject_.tag == tvObject || !KernelLinks().RunsSnippets()) return &scriptObject_;
  TResource* root = RootResource();
  TResource* arg = root ? root->Lookup("$_1") : nullptr;
  TResource* result = root ? root->Lookup("$_2") : nullptr;
  if (!arg || !result || !arg->ValueRef() || !result->ValueRef()) return &scriptObject_;
  SetNative(*arg->ValueRef(), Handle());
  EvaluateSnippet("$_2=new BuiltInResource($_1);");
  AssignValue(scriptObject_, result->ValueRef());
  return &scriptObject_;
}

namespace {

// Passes whose done counts keep changing without pending ever reaching zero
// (script-defined kinds can answer anything) end as a recursion would.
constexpr int kMaxInitPasses = 10000;

}  // namespace

bool TResource::Initialize() {
  int32_t previousDone = -1;
  for (int pass = 0;; ++pass) {
    TInitContext context;
    InitStep(context);
    // Whoever asked reports the failure, once: the boot and the page loader
    // show it, the script native prints it.
    if (context.failed > 0) throw EResourceError(CatalogueText("Initialization Failed"));
    if (context.done == previousDone || pass >= kMaxInitPasses) {
      throw EResourceError(CatalogueText("Recursive Inheritance"));
    }
    previousDone = context.done;
    if (context.pending <= 0) return true;
  }
}

void TResource::WidenBaseDir(std::string& dir) {
  if (!src_.empty()) dir = CommonDir(dir, ParentDir(src_));
}

void TResource::ForgetScriptRefs() {
  if (scriptObject_.tag == tvObject || scriptObject_.tag == tvNative) {
    ClearValue(scriptObject_);
  }
}

void TResource::GcMark() {
  MarkScriptValue(scriptObject_);
}

void TResource::ListNames(std::vector<std::string>& lines, std::optional<std::string_view> prefix) {
  lines.emplace_back(prefix ? *prefix : std::string_view());
}

void TResource::ForEach(TResourceIterator& visitor) {
  visitor.Visit(this);
}

std::unique_ptr<TResource> TResource::Clone() {
  std::vector<std::string> lines;
  SaveTo(lines, "");
  std::string text;
  for (const auto& line : lines) {
    text += line;
    text += "\r\n";
  }
  return ParseResource(text, ResourceBaseDir());
}

}  // namespace lumov
