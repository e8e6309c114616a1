/*
 * Implements the edits that undo and redo replay, one record class for each kind, handed out
 * through factory functions. The move, field, rename and global records keep the old and the new
 * value and write one or the other, while a place record passes ownership of generators back and
 * forth between itself and usr.gen. Characters are looked up by name at the time of each call, so
 * records have to be applied and reverted in strict stack order: after a rename, an earlier
 * record's name fits again once the rename is undone.
 */
#include "host/ui/design_records.h"

#include <algorithm>

#include "frontend/snippet_eval.h"
#include "host/ui/design_page_objects.h"
#include "host/ui/design_session.h"
#include "pages/generator.h"
#include "resources/tree/resource.h"
#include "resources/tree/resource_paths.h"
#include "runtime/vm/object.h"

namespace lumov {
namespace {

using namespace page_objects;

// Characters moved from one place to another.
class TMoveRecord final : public TDesignRecord {
 public:
  using TStep = TMoveStep;
  explicit TMoveRecord(std::vector<TStep> steps) : steps_(std::move(steps)) {}
  void Apply(TDesignSession&) override {
    for (const TStep& step : steps_) SetCharacterPlace(step.name, step.toX, step.toY);
  }
  void Revert(TDesignSession&) override {
    for (const TStep& step : steps_) SetCharacterPlace(step.name, step.fromX, step.fromY);
  }

 private:
  std::vector<TStep> steps_;
};

// Characters taken off the page or put on it: the generator with its place
// in the list, the object with its place among the characters. While off
// the page the record keeps the generator, and the object stays alive in
// $_designKept.
class TPlaceRecord final : public TDesignRecord {
 public:
  using TItem = TPlacedItem;
  // adds: applying puts the items on the page (they are on it now).
  TPlaceRecord(std::vector<TItem> items, bool adds) : items_(std::move(items)), adds_(adds) {}
  void Apply(TDesignSession&) override {
    if (adds_) {
      PutOn();
    } else {
      TakeOff();
    }
  }
  void Revert(TDesignSession&) override {
    if (adds_) {
      TakeOff();
    } else {
      PutOn();
    }
  }

  // Must be called while the character is on the page, because the places noted here are used
  // later as they are. A name not in the list leaves index at 0. The generator stays empty, since
  // the list still owns it.
  static TItem Describe(const std::string& name) {
    TItem item;
    item.name = name;
    if (TResourceList* list = GenList()) {
      for (int i = 0; i < list->Count(); ++i) {
        if (PathKey(list->Item(i)->Name()) == PathKey(name)) item.index = i;
      }
    }
    item.object = ObjectNamed(name);
    item.charIndex = item.object ? CharIndex(item.object) : -1;
    return item;
  }

 private:
  void TakeOff() {
    TResourceList* list = GenList();
    if (!list) return;
    // From the last, so the places noted stay right.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
      TItem& item = *it;
      TResource* gen = list->FindChild(item.name);
      if (gen) item.generator = list->Detach(gen);
      if (item.object) {
        PassObject(item.object);
        // The object goes into $_designKept before it leaves $chars and before its global is
        // cleared, so script keeps a reference to it throughout. The bare pointer in the item
        // relies on that.
        Evaluate(
            "if (!$_designKept) $_designKept = new Array(); $_designKept.add($_designObject);"
            "i = $chars.lightIndexOf($_designObject); if (i >= 0) $chars.delete(i);");
      }
      // UniqueName takes a null global as free, so a later character may get this name. Undo takes
      // that one off before this one comes back.
      if (TValue* cell = ExistingGlobal(item.name)) SetNull(*cell);
    }
    // Otherwise $_designObject would go on holding the last object.
    PassObject(nullptr);
  }
  void PutOn() {
    TResourceList* list = GenList();
    if (!list) return;
    // Runs forward, lowest place first. With B and C taken from A B C D, the list is A D; B at 1
    // gives A B D and C at 2 gives A B C D. The other way round, C would land behind D.
    for (TItem& item : items_) {
      if (item.generator) {
        // The move leaves the item's generator empty, so the list is its sole owner while it is on
        // the page. The index is capped at the count in case the list has become shorter.
        InsertAt(*list, std::min(item.index, list->Count()), std::move(item.generator));
      }
      // An item without an object gets just its generator back.
      if (!item.object) continue;
      if (TValue* cell = GlobalCellOf(item.name)) SetObject(*cell, item.object);
      PassObject(item.object);
      std::string at = std::to_string(std::max(item.charIndex, 0));
      // The test for absence keeps an object from standing in $chars twice. A place past the end
      // is appended instead: 3 with two characters left means add.
      Evaluate("if ($chars.lightIndexOf($_designObject) < 0) { if (" + at +
               " <= $chars.size()) $chars.insert(" + at +
               ", $_designObject); else $chars.add($_designObject); }");
    }
    PassObject(nullptr);
  }

  std::vector<TItem> items_;
  bool adds_;
};

// A field of a character and its inst_ attribute.
class TFieldRecord final : public TDesignRecord {
 public:
  TFieldRecord(std::string name, std::string field, std::string fromSource, std::string toSource,
               std::string fromAttr, std::string toAttr)
      : name_(std::move(name)),
        field_(std::move(field)),
        from_(std::move(fromSource)),
        to_(std::move(toSource)),
        fromAttr_(std::move(fromAttr)),
        toAttr_(std::move(toAttr)) {}
  void Apply(TDesignSession&) override { Set(to_, toAttr_); }
  void Revert(TDesignSession&) override { Set(from_, fromAttr_); }

 private:
  // Changes the live object and the generator's attribute together. The source is script text, so
  // x with source 40 on $a runs $a.x=40;. An empty source leaves the object's field alone, but the
  // attribute is still set.
  void Set(const std::string& source, const std::string& attr) {
    if (!source.empty()) Evaluate(name_ + "." + field_ + "=" + source + ";");
    if (TGenerator* gen = FindPageGenerator(name_)) SetInstAttr(*gen, field_, attr);
  }
  std::string name_, field_, from_, to_, fromAttr_, toAttr_;
};

// A character's name: its generator's and its global's.
class TRenameRecord final : public TDesignRecord {
 public:
  TRenameRecord(std::string from, std::string to) : from_(std::move(from)), to_(std::move(to)) {}
  void Apply(TDesignSession& s) override { Move(s, from_, to_); }
  void Revert(TDesignSession& s) override { Move(s, to_, from_); }

 private:
  // Serves both directions with the names swapped. For $a to $b the snippet is $b=$a;$a=null;, so
  // the object has a global throughout. The selection is told too, or PruneSelection would drop
  // the character under its old name after an undo or redo.
  static void Move(TDesignSession& s, const std::string& from, const std::string& to) {
    if (TGenerator* gen = FindPageGenerator(from)) gen->SetName(to);
    Evaluate(to + "=" + from + ";" + from + "=null;");
    s.RenamedInSelection(from, to);
  }
  std::string from_, to_;
};

// A declared global's initial value.
class TGlobalRecord final : public TDesignRecord {
 public:
  TGlobalRecord(std::string name, std::string from, std::string to)
      : name_(std::move(name)), from_(std::move(from)), to_(std::move(to)) {}
  void Apply(TDesignSession&) override { Set(to_); }
  void Revert(TDesignSession&) override { Set(from_); }

 private:
  // Does nothing when the name is not a declared global. Empty text clears the initial value but
  // leaves the live one as it is.
  void Set(const std::string& text) {
    auto* global = dynamic_cast<TGlobalValue*>(AtRoot("usr.global." + name_));
    if (!global) return;
    global->SetInitText(text);
    if (!text.empty()) Evaluate(name_ + "=" + text + ";");
  }
  std::string name_, from_, to_;
};

}  // namespace

std::unique_ptr<TDesignRecord> MoveRecord(std::vector<TMoveStep> steps) {
  return std::make_unique<TMoveRecord>(std::move(steps));
}

TPlacedItem DescribePlaced(const std::string& name) {
  return TPlaceRecord::Describe(name);
}

// With adds true the items are on the page already, so the callers push the record as already
// applied; with adds false, pushing it is what takes them off.
std::unique_ptr<TDesignRecord> PlaceRecord(std::vector<TPlacedItem> items, bool adds) {
  return std::make_unique<TPlaceRecord>(std::move(items), adds);
}

std::unique_ptr<TDesignRecord> FieldRecord(std::string name, std::string field,
                                           std::string fromSource, std::string toSource,
                                           std::string fromAttr, std::string toAttr) {
  return std::make_unique<TFieldRecord>(std::move(name), std::move(field), std::move(fromSource),
                                        std::move(toSource), std::move(fromAttr),
                                        std::move(toAttr));
}

std::unique_ptr<TDesignRecord> RenameRecord(std::string from, std::string to) {
  return std::make_unique<TRenameRecord>(std::move(from), std::move(to));
}

std::unique_ptr<TDesignRecord> GlobalRecord(std::string name, std::string from, std::string to) {
  return std::make_unique<TGlobalRecord>(std::move(name), std::move(from), std::move(to));
}

}  // namespace lumov
