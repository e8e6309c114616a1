// TGlobalValue: a `$` global, its value cell and its initial text.
#include "resources/markup/markup.h"
#include "resources/tree/resource.h"
#include "runtime/vm/object.h"
#include "runtime/vm/script_heap.h"
#include "runtime/vm/string_object.h"
#include "runtime/vm/symbols.h"

namespace lumov {

TGlobalValue::TGlobalValue(std::string_view name)
    : value_(HeapPtr<TValue>(HeapAlloc(sizeof(TValue)))) {
  SetName(name);
  *value_ = UndefinedValue(InternSymbol(name));
}

TGlobalValue::~TGlobalValue() {
  // The cell stays allocated (compiled code may still point at it); what it
  // holds is given up.
  try {
    SetNull(*value_);
  } catch (...) {
  }
}

void TGlobalValue::InitStep(TInitContext& context) {
  context.done += 1;
  if (!initText_.empty()) EvaluateSnippet(Name() + "=" + initText_ + ";");
}

void TGlobalValue::SaveTo(std::vector<std::string>& lines, const std::string& indent) {
  // The value of the global of this name as the root finds it (the `$`
  // globals of usrglobal). Without a root, or when the root finds no global,
  // the initial text is kept as it is.
  TResource* root = RootResource();
  TResource* global = root ? root->Lookup(Name()) : nullptr;
  if (TValue* cell = global ? global->ValueRef() : nullptr) {
    TfObject* object = ObjectOf(*cell);
    if (cell->tag == tvInt) {
      initText_ = std::to_string(cell->AsInt());
    } else if (object && IsStringObject(object)) {
      initText_ = "\"" + std::string(StringObjectText(object)) + "\"";
    } else {
      initText_.clear();
    }
  }
  lines.push_back(indent + "<globalvalue name=\"" + EscapeValue(Name()) + "\" value=\"" +
                  EscapeValue(initText_) + "\"/>");
}

void TGlobalValue::ForgetScriptRefs() {
  TResource::ForgetScriptRefs();
  if (value_->tag == tvObject || value_->tag == tvNative) ClearValue(*value_);
}

void TGlobalValue::GcMark() {
  TResource::GcMark();
  MarkScriptValue(*value_);
}

}  // namespace lumov
