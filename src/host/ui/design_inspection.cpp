// The page editor's inspector and palette: a character's fields, the page's
// globals, the classes new characters are made of, the page's patterns.
#include <algorithm>

#include "frontend/snippet_eval.h"
#include "graphics/pattern.h"
#include "host/ui/design_page_objects.h"
#include "host/ui/design_records.h"
#include "host/ui/design_session.h"
#include "pages/generator.h"
#include "resources/classes/class_resource.h"
#include "resources/tree/resource.h"
#include "resources/tree/resource_paths.h"
#include "runtime/vm/object.h"
#include "runtime/vm/script_class.h"
#include "runtime/vm/symbols.h"

namespace lumov {

using namespace page_objects;

// Joins two sources for each field: the live object supplies the current value, and the
// generator's InstAttrs supply the attribute text. A name that lacks either one yields an empty
// list.
std::vector<TFieldView> TDesignSession::Fields(const std::string& name) {
  std::vector<TFieldView> views;
  TGenerator* gen = FindGenerator(name);
  TfObject* object = ObjectNamed(name);
  if (!gen || !object || !object->Class()) return views;
  TScriptClass* cls = object->Class();
  for (size_t i = 0; i < cls->fields.size(); ++i) {
    const std::string& field = SymbolName(cls->fields[i].symbol);
    // Fields beginning with "_" are the kernel's own.
    if (field.empty() || field[0] == '_') continue;
    TFieldView view;
    view.name = field;
    // The index in the class's field table is also the slot in the object, so skipped fields must
    // still advance i.
    const TValue& value = object->Field(static_cast<uint32_t>(i));
    view.source = ValueToSource(value);
    for (const auto& [f, v] : gen->InstAttrs()) {
      if (PathKey(f) == PathKey(field)) view.attribute = v;
    }
    std::string key = PathKey(field);
    if (value.tag == tvInt) {
      // An integer's editor is chosen from the field's name alone, and the pattern test comes
      // first: a key such as "patcolor" counts as a pattern, not a color.
      view.kind =
          key == "p" || key.find("pat") != std::string::npos ? TFieldView::kPattern
          : key.find("color") != std::string::npos || key.find("colour") != std::string::npos
              ? TFieldView::kColor
              : TFieldView::kNumber;
    } else if (value.tag == tvFloat) {
      view.kind = TFieldView::kFloat;
    } else if (ObjectOf(value) && view.source.size() >= 2 && view.source.front() == '"') {
      view.kind = TFieldView::kText;
    } else if (value.tag == tvNull || value.tag == tvUndefined) {
      view.kind = TFieldView::kText;
    }
    views.push_back(std::move(view));
  }
  return views;
}

bool TDesignSession::SetField(const std::string& name, const std::string& field,
                              const std::string& source, std::string& error) {
  TGenerator* gen = FindGenerator(name);
  TfObject* object = ObjectNamed(name);
  TValue* cell = FieldCell(object, field);
  if (!gen || !cell) {
    error = name + "." + field + " is not a field of the page.";
    return false;
  }
  TValue* value = ValueOf(source);
  if (!value || value->tag == tvError) {
    error = source + " is not a value.";
    return false;
  }
  // Both values pass through ValueToSource, so they are compared in one written form and not as
  // the user typed them.
  std::string newSource = ValueToSource(*value);
  std::string oldSource = ValueToSource(*cell);
  std::string oldAttr;
  for (const auto& [f, v] : gen->InstAttrs()) {
    if (PathKey(f) == PathKey(field)) oldAttr = v;
  }
  // The live value and the attribute must both match already. If the field holds 5 but the
  // attribute says 3, entering 5 still pushes a record, which brings the attribute into line.
  if (newSource == oldSource && newSource == oldAttr) return true;
  // Nothing is assigned here: the record carries old and new text for the live value and for the
  // attribute, so that both can change together.
  Push(FieldRecord(name, field, oldSource, newSource, oldAttr, newSource), false);
  return true;
}

std::vector<std::pair<std::string, std::string>> TDesignSession::Globals() {
  std::vector<std::pair<std::string, std::string>> globals;
  auto* list = dynamic_cast<TResourceList*>(AtRoot("usr.global"));
  if (!list) return globals;
  for (int i = 0; i < list->Count(); ++i) {
    if (auto* g = dynamic_cast<TGlobalValue*>(list->Item(i))) {
      globals.emplace_back(g->Name(), g->InitText());
    }
  }
  return globals;
}

bool TDesignSession::SetGlobal(const std::string& name, const std::string& source,
                               std::string& error) {
  auto* global = dynamic_cast<TGlobalValue*>(AtRoot("usr.global." + name));
  if (!global) {
    error = name + " is not declared by the page.";
    return false;
  }
  std::string text = source;
  // Empty source skips evaluation and is accepted as an empty initial text; anything else must
  // evaluate to a value and is stored in its written-back form.
  if (!text.empty()) {
    TValue* value = ValueOf(source);
    if (!value || value->tag == tvError) {
      error = source + " is not a value.";
      return false;
    }
    text = ValueToSource(*value);
  }
  // An unchanged text succeeds without pushing a record.
  if (text == global->InitText()) return true;
  Push(GlobalRecord(name, global->InitText(), text), false);
  return true;
}

// The page's own classes are added before the project's, so when two names share a PathKey the
// page's spelling is kept and the project's is left out.
std::vector<std::string> TDesignSession::PaletteClasses() {
  std::vector<std::string> names;
  auto addFrom = [&](TResource* list) {
    auto* l = dynamic_cast<TResourceList*>(list);
    if (!l) return;
    for (int i = 0; i < l->Count(); ++i) {
      auto* cls = dynamic_cast<TRTTI*>(l->Item(i));
      if (!cls) continue;
      bool seen = std::any_of(names.begin(), names.end(), [&](const std::string& n) {
        return PathKey(n) == PathKey(cls->Name());
      });
      if (!seen) names.push_back(cls->Name());
    }
  };
  addFrom(AtRoot("usr.classes"));
  addFrom(AtRoot("project.classes"));
  return names;
}

// Works in two passes, because a picture's count depends on where the next one starts and that is
// known only once all the first numbers are gathered.
std::vector<TDesignSession::TPatternView> TDesignSession::Patterns() {
  std::vector<TPatternView> patterns;
  auto* list = dynamic_cast<TResourceList*>(AtRoot("usr.patterns"));
  if (!list) return patterns;
  for (int i = 0; i < list->Count(); ++i) {
    const std::string& name = list->Item(i)->Name();
    // The global named after the picture holds its first pattern number; a picture without such a
    // global is left out.
    if (TValue* cell = ExistingGlobal(name)) patterns.push_back({name, ValueToInt(*cell), 0});
  }
  // A picture's patterns run up to the next picture's first one (pictures
  // are numbered one after the other in load order).
  std::vector<int32_t> firsts;
  for (const TPatternView& p : patterns) firsts.push_back(p.first);
  // Only this copy is sorted, so the result keeps the resource list's order.
  std::sort(firsts.begin(), firsts.end());
  const int32_t total = PatternList().Count();
  for (TPatternView& p : patterns) {
    // Finds the first start strictly greater than this one, so pictures sharing a start get equal
    // counts. With starts 10, 14 and 20 and a total of 25, the counts are 4, 6 and 5.
    auto next = std::upper_bound(firsts.begin(), firsts.end(), p.first);
    // A start beyond the total, such as 30 with 25 patterns, would give -5 and is raised to 0.
    p.count = std::max((next == firsts.end() ? total : *next) - p.first, 0);
  }
  return patterns;
}

}  // namespace lumov
