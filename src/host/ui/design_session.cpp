#include "host/ui/design_session.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "frontend/snippet_eval.h"
#include "graphics/frame_draw_list.h"
#include "pages/generator.h"
#include "pages/page_saving.h"
#include "pages/page_state.h"
#include "pages/project_manager.h"
#include "platform/core/text_codec.h"
#include "platform/fs/host_fs.h"
#include "resources/classes/class_resource.h"
#include "resources/tree/resource.h"
#include "resources/tree/resource_paths.h"
#include "runtime/vm/object.h"
#include "runtime/vm/script_class.h"
#include "runtime/vm/symbols.h"

namespace lumov {
namespace {

TDesignSession* currentSession = nullptr;

constexpr int32_t kVkLeft = 37, kVkUp = 38, kVkRight = 39, kVkDown = 40, kVkDelete = 46;
// How far a new copy lies from what it was copied from.
constexpr int32_t kPasteOffset = 16;

TResource* AtRoot(std::string_view path) {
  TResource* root = RootResource();
  return root ? root->Lookup(path) : nullptr;
}

TResourceList* GenList() {
  return dynamic_cast<TResourceList*>(AtRoot("usr.gen"));
}

// The cell of a global that exists (no global is made by asking).
TValue* ExistingGlobal(const std::string& name) {
  TResource* root = RootResource();
  if (!root) return nullptr;
  if (auto* list = root->FindChild("usrglobal")) {
    if (TResource* global = list->FindChild(name)) return global->ValueRef();
  }
  TResource* found = root->Lookup(name);
  return found ? found->ValueRef() : nullptr;
}

TValue* GlobalCellOf(const std::string& name) {
  TResource* found = AtRoot(name);
  return found ? found->ValueRef() : nullptr;
}

TfObject* ObjectNamed(const std::string& name) {
  TValue* cell = ExistingGlobal(name);
  return cell ? ObjectOf(*cell) : nullptr;
}

TValue* FieldCell(TfObject* object, std::string_view field) {
  if (!object) return nullptr;
  int32_t symbol = FindSymbol(field);
  TScriptClass* cls = object->Class();
  if (symbol < 0 || !cls) return nullptr;
  uint32_t cache = 0;
  int32_t index = cls->LookupField(symbol, cache);
  return index < 0 ? nullptr : &object->Field(static_cast<uint32_t>(index));
}

// Hands an object to a snippet as $_designObject.
void PassObject(TfObject* object) {
  if (TValue* cell = GlobalCellOf("$_designObject")) {
    if (object) {
      SetObject(*cell, object);
    } else {
      SetNull(*cell);
    }
  }
}

int32_t CharIndex(TfObject* object) {
  PassObject(object);
  TValue* cell = ValueOf("$chars.lightIndexOf($_designObject)");
  return cell ? ValueToInt(*cell) : -1;
}

// The generator's line as the page file would hold it (the object stores
// its state first).
std::string GeneratorLine(TGenerator& gen) {
  std::vector<std::string> lines;
  gen.SaveTo(lines, "");
  return lines.empty() ? std::string() : lines.front();
}

void InsertAt(TResourceList& list, int index, std::unique_ptr<TResource> item) {
  std::vector<std::unique_ptr<TResource>> after;
  while (list.Count() > index) after.push_back(list.Detach(list.Item(index)));
  list.Add(std::move(item));
  for (auto& rest : after) list.Add(std::move(rest));
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool Inside(TRect inner, TRect outer) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

TRect Normal(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1};
}

}  // namespace

TDesignSession* DesignSession() {
  return currentSession;
}
void SetDesignSession(TDesignSession* session) {
  currentSession = session;
}

// ---- The records ----

// Characters moved from one place to another.
class TMoveRecord final : public TDesignSession::TRecord {
 public:
  struct TStep {
    std::string name;
    int32_t fromX, fromY, toX, toY;
  };
  explicit TMoveRecord(std::vector<TStep> steps) : steps_(std::move(steps)) {}
  void Apply(TDesignSession& s) override {
    for (const TStep& step : steps_) s.SetPlace(step.name, step.toX, step.toY);
  }
  void Revert(TDesignSession& s) override {
    for (const TStep& step : steps_) s.SetPlace(step.name, step.fromX, step.fromY);
  }

 private:
  std::vector<TStep> steps_;
};

// Characters taken off the page or put on it: the generator with its place
// in the list, the object with its place among the characters. While off
// the page the record keeps the generator, and the object stays alive in
// $_designKept.
class TPlaceRecord final : public TDesignSession::TRecord {
 public:
  struct TItem {
    std::string name;
    int index = 0;
    int charIndex = -1;
    TfObject* object = nullptr;
    std::unique_ptr<TResource> generator;  // held while off the page
  };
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

  // Fills in where each item is now.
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
        Evaluate(
            "if (!$_designKept) $_designKept = new Array(); $_designKept.add($_designObject);"
            "i = $chars.lightIndexOf($_designObject); if (i >= 0) $chars.delete(i);");
      }
      if (TValue* cell = ExistingGlobal(item.name)) SetNull(*cell);
    }
    PassObject(nullptr);
  }
  void PutOn() {
    TResourceList* list = GenList();
    if (!list) return;
    for (TItem& item : items_) {
      if (item.generator) {
        InsertAt(*list, std::min(item.index, list->Count()), std::move(item.generator));
      }
      if (!item.object) continue;
      if (TValue* cell = GlobalCellOf(item.name)) SetObject(*cell, item.object);
      PassObject(item.object);
      std::string at = std::to_string(std::max(item.charIndex, 0));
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
class TFieldRecord final : public TDesignSession::TRecord {
 public:
  TFieldRecord(std::string name, std::string field, std::string fromSource, std::string toSource,
               std::string fromAttr, std::string toAttr)
      : name_(std::move(name)),
        field_(std::move(field)),
        from_(std::move(fromSource)),
        to_(std::move(toSource)),
        fromAttr_(std::move(fromAttr)),
        toAttr_(std::move(toAttr)) {}
  void Apply(TDesignSession& s) override { Set(s, to_, toAttr_); }
  void Revert(TDesignSession& s) override { Set(s, from_, fromAttr_); }

 private:
  void Set(TDesignSession& s, const std::string& source, const std::string& attr) {
    if (!source.empty()) Evaluate(name_ + "." + field_ + "=" + source + ";");
    if (TGenerator* gen = s.FindGenerator(name_)) SetInstAttr(*gen, field_, attr);
  }
  std::string name_, field_, from_, to_, fromAttr_, toAttr_;
};

// A character's name: its generator's and its global's.
class TRenameRecord final : public TDesignSession::TRecord {
 public:
  TRenameRecord(std::string from, std::string to) : from_(std::move(from)), to_(std::move(to)) {}
  void Apply(TDesignSession& s) override { Move(s, from_, to_); }
  void Revert(TDesignSession& s) override { Move(s, to_, from_); }

 private:
  static void Move(TDesignSession& s, const std::string& from, const std::string& to) {
    if (TGenerator* gen = s.FindGenerator(from)) gen->SetName(to);
    Evaluate(to + "=" + from + ";" + from + "=null;");
    for (std::string& name : s.selection_) {
      if (name == from) name = to;
    }
  }
  std::string from_, to_;
};

// A declared global's initial value.
class TGlobalRecord final : public TDesignSession::TRecord {
 public:
  TGlobalRecord(std::string name, std::string from, std::string to)
      : name_(std::move(name)), from_(std::move(from)), to_(std::move(to)) {}
  void Apply(TDesignSession&) override { Set(to_); }
  void Revert(TDesignSession&) override { Set(from_); }

 private:
  void Set(const std::string& text) {
    auto* global = dynamic_cast<TGlobalValue*>(AtRoot("usr.global." + name_));
    if (!global) return;
    global->SetInitText(text);
    if (!text.empty()) Evaluate(name_ + "=" + text + ";");
  }
  std::string name_, from_, to_;
};

// ---- The session ----

TDesignSession::TDesignSession(TDesignHost& host) : host_(host) {}

TDesignSession::~TDesignSession() {
  if (currentSession == this) currentSession = nullptr;
}

bool TDesignSession::Active() {
  return host_.DesignMode() && AtRoot("usr") != nullptr;
}

void TDesignSession::Poll() {
  if (PageState().loads != seenLoads_) {
    seenLoads_ = PageState().loads;
    Reset();
    if (host_.DesignMode()) {
      pageFile_ = PageState().currentPageFile;
      running_ = false;
    }
  }
  TitleMayHaveChanged();
}

void TDesignSession::Reset() {
  selection_.clear();
  history_.clear();
  applied_ = saved_ = 0;
  pressed_ = dragging_ = banding_ = false;
  popupWanted_ = false;
}

void TDesignSession::TitleMayHaveChanged() {
  std::string title = Title();
  if (title == lastTitle_) return;
  lastTitle_ = title;
  host_.TitleChanged(title);
}

std::string TDesignSession::Title() const {
  if (pageFile_.empty()) return {};
  std::string file = pageFile_.substr(pageFile_.find_last_of('\\') + 1);
  std::string title = Cp932ToUtf8(file) + (Dirty() ? " *" : "");
  return title + (running_ ? " - running" : " - design");
}

void TDesignSession::Push(std::unique_ptr<TRecord> record, bool alreadyApplied) {
  history_.resize(applied_);
  // The saved state can no longer be reached by redoing.
  if (saved_ > applied_) saved_ = static_cast<size_t>(-1);
  if (!alreadyApplied) record->Apply(*this);
  history_.push_back(std::move(record));
  applied_ = history_.size();
  host_.Redraw();
  TitleMayHaveChanged();
}

void TDesignSession::Undo() {
  if (!CanUndo()) return;
  history_[--applied_]->Revert(*this);
  PruneSelection();
  host_.Redraw();
  TitleMayHaveChanged();
}

void TDesignSession::Redo() {
  if (!CanRedo()) return;
  history_[applied_++]->Apply(*this);
  PruneSelection();
  host_.Redraw();
  TitleMayHaveChanged();
}

void TDesignSession::PruneSelection() {
  std::vector<std::string> placed = PlacedNames();
  std::erase_if(selection_, [&](const std::string& n) { return !Contains(placed, n); });
}

std::vector<std::string> TDesignSession::PlacedNames() {
  std::vector<std::string> names;
  if (TResourceList* list = GenList()) {
    for (int i = 0; i < list->Count(); ++i) {
      if (dynamic_cast<TGenerator*>(list->Item(i))) names.push_back(list->Item(i)->Name());
    }
  }
  return names;
}

TGenerator* TDesignSession::FindGenerator(const std::string& name) {
  class TFinder : public TResourceIterator {
   public:
    explicit TFinder(const std::string& n) : key(PathKey(n)) {}
    void Visit(TResource* r) override {
      if (!found && PathKey(r->Name()) == key) found = dynamic_cast<TGenerator*>(r);
    }
    std::string key;
    TGenerator* found = nullptr;
  };
  TResourceList* list = GenList();
  if (!list) return nullptr;
  TFinder finder(name);
  list->ForEach(finder);
  return finder.found;
}

bool TDesignSession::Place(const std::string& name, int32_t& x, int32_t& y) {
  TfObject* object = ObjectNamed(name);
  TValue* cx = FieldCell(object, "x");
  TValue* cy = FieldCell(object, "y");
  if (!cx || !cy) return false;
  x = ValueToInt(*cx);
  y = ValueToInt(*cy);
  return true;
}

void TDesignSession::SetPlace(const std::string& name, int32_t x, int32_t y) {
  TfObject* object = ObjectNamed(name);
  TValue* cx = FieldCell(object, "x");
  TValue* cy = FieldCell(object, "y");
  if (!cx || !cy) return;
  SetInt(*cx, x);
  SetInt(*cy, y);
}

std::optional<TRect> TDesignSession::Bounds(const std::string& name) {
  TfObject* object = ObjectNamed(name);
  if (!object) return std::nullopt;
  const TSpriteList& list = FrameDrawList();
  std::optional<TRect> bounds;
  for (size_t i = 0; i < list.Size(); ++i) {
    const TfSprite& sprite = list.At(i);
    if (sprite.Owner() != object->Handle()) continue;
    TRect r = sprite.GetBounds(FrameSurface());
    if (r.right <= r.left || r.bottom <= r.top) continue;
    if (!bounds) {
      bounds = r;
    } else {
      bounds->left = std::min(bounds->left, r.left);
      bounds->top = std::min(bounds->top, r.top);
      bounds->right = std::max(bounds->right, r.right);
      bounds->bottom = std::max(bounds->bottom, r.bottom);
    }
  }
  return bounds;
}

std::string TDesignSession::TopmostAt(int32_t x, int32_t y) {
  std::vector<std::string> placed = PlacedNames();
  std::vector<std::pair<uint32_t, std::string>> owners;
  for (const std::string& name : placed) {
    if (TfObject* object = ObjectNamed(name)) owners.emplace_back(object->Handle(), name);
  }
  // The list is kept in drawing order once drawn: the last sprite lies in
  // front.
  const TSpriteList& list = FrameDrawList();
  for (size_t i = list.Size(); i-- > 0;) {
    const TfSprite& sprite = list.At(i);
    if (sprite.Owner() == 0) continue;
    TRect r = sprite.GetBounds(FrameSurface());
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) continue;
    for (const auto& [handle, name] : owners) {
      if (handle == sprite.Owner()) return name;
    }
  }
  return {};
}

void TDesignSession::Select(const std::vector<std::string>& names) {
  selection_ = names;
}

std::optional<TRect> TDesignSession::Band() const {
  if (!banding_) return std::nullopt;
  return Normal(pressX_, pressY_, pointerX_, pointerY_);
}

bool TDesignSession::TakePopupRequest(int32_t& x, int32_t& y) {
  if (!popupWanted_) return false;
  popupWanted_ = false;
  x = popupX_;
  y = popupY_;
  return true;
}

void TDesignSession::MouseDown(int32_t x, int32_t y, uint32_t button, bool ctrl, bool shift) {
  if (!Active()) return;
  std::string hit = button == 1 && shift ? std::string() : TopmostAt(x, y);
  if (button == 2) {  // the right button
    rightPressed_ = true;
    rightX_ = x;
    rightY_ = y;
    if (!hit.empty() && !Contains(selection_, hit)) selection_ = {hit};
    return;
  }
  if (button != 1) return;
  pressed_ = true;
  pressX_ = pointerX_ = x;
  pressY_ = pointerY_ = y;
  if (ctrl) {
    if (!hit.empty()) {
      auto it = std::find(selection_.begin(), selection_.end(), hit);
      if (it == selection_.end()) {
        selection_.push_back(hit);
      } else {
        selection_.erase(it);
        hit.clear();
      }
    }
  } else if (!hit.empty() && !Contains(selection_, hit)) {
    selection_ = {hit};
  }
  if (hit.empty()) {
    // A press on no character draws a band; Ctrl adds what it takes in.
    banding_ = true;
    bandAdds_ = ctrl;
    bandBase_ = ctrl ? selection_ : std::vector<std::string>{};
    if (!ctrl) selection_.clear();
    return;
  }
  dragging_ = true;
  dragStart_.clear();
  for (const std::string& name : selection_) {
    int32_t px = 0, py = 0;
    Place(name, px, py);
    dragStart_.emplace_back(px, py);
  }
}

void TDesignSession::MouseMove(int32_t x, int32_t y, uint32_t buttons) {
  if (!Active() || !pressed_ || !(buttons & 1)) return;
  pointerX_ = x;
  pointerY_ = y;
  if (dragging_) {
    // The pointer moves on the 8-pixel grid in design mode, and so do the
    // characters it drags.
    int32_t dx = (x & ~7) - (pressX_ & ~7), dy = (y & ~7) - (pressY_ & ~7);
    for (size_t i = 0; i < selection_.size() && i < dragStart_.size(); ++i) {
      SetPlace(selection_[i], dragStart_[i].first + dx, dragStart_[i].second + dy);
    }
  } else if (banding_) {
    TRect band = Normal(pressX_, pressY_, x, y);
    selection_ = bandBase_;
    for (const std::string& name : PlacedNames()) {
      std::optional<TRect> b = Bounds(name);
      // A band takes in what lies wholly inside it (not the backdrop it is
      // drawn over).
      if (b && Inside(*b, band) && !Contains(selection_, name)) selection_.push_back(name);
    }
  }
}

void TDesignSession::MouseUp(int32_t x, int32_t y, uint32_t button) {
  if (!Active()) return;
  if (button == 2) {
    // A right click that did not wander opens the pop-up menu.
    if (rightPressed_ && std::abs(x - rightX_) + std::abs(y - rightY_) <= 8) {
      popupWanted_ = true;
      popupX_ = x;
      popupY_ = y;
    }
    rightPressed_ = false;
    return;
  }
  if (button != 1 || !pressed_) return;
  pressed_ = false;
  if (dragging_) {
    dragging_ = false;
    std::vector<TMoveRecord::TStep> steps;
    for (size_t i = 0; i < selection_.size() && i < dragStart_.size(); ++i) {
      int32_t px = 0, py = 0;
      if (!Place(selection_[i], px, py)) continue;
      if (px == dragStart_[i].first && py == dragStart_[i].second) continue;
      steps.push_back({selection_[i], dragStart_[i].first, dragStart_[i].second, px, py});
    }
    if (!steps.empty()) Push(std::make_unique<TMoveRecord>(std::move(steps)), true);
  }
  banding_ = false;
  (void)bandAdds_;
}

bool TDesignSession::Key(int32_t key, bool ctrl, bool shift, bool alt) {
  if (alt) return false;
  constexpr int32_t kVkF2 = 0x71, kVkF9 = 0x78;
  if (!ctrl && key == kVkF2) {
    if (!running_) return false;
    StopToDesign();
    return true;
  }
  if (!Active()) return false;
  if (!ctrl && key == kVkF9) {
    RunFromStart();
    return true;
  }
  if (ctrl) {
    switch (key) {
      case 'S':
        Save();
        return true;
      case 'Z':
        Undo();
        return true;
      case 'Y':
        Redo();
        return true;
      case 'X':
        Cut();
        return true;
      case 'C':
        Copy();
        return true;
      case 'V':
        Paste();
        return true;
      default:
        return false;
    }
  }
  int32_t step = shift ? 1 : 8;
  switch (key) {
    case kVkLeft:
      Nudge(-step, 0);
      return true;
    case kVkRight:
      Nudge(step, 0);
      return true;
    case kVkUp:
      Nudge(0, -step);
      return true;
    case kVkDown:
      Nudge(0, step);
      return true;
    case kVkDelete:
      DeleteSelection();
      return true;
    default:
      return false;
  }
}

void TDesignSession::Nudge(int32_t dx, int32_t dy) {
  std::vector<TMoveRecord::TStep> steps;
  for (const std::string& name : selection_) {
    int32_t px = 0, py = 0;
    if (Place(name, px, py)) steps.push_back({name, px, py, px + dx, py + dy});
  }
  if (!steps.empty()) Push(std::make_unique<TMoveRecord>(std::move(steps)), false);
}

void TDesignSession::MoveSelectionTo(const std::string& name, int32_t x, int32_t y) {
  int32_t px = 0, py = 0;
  if (!Place(name, px, py) || (px == x && py == y)) return;
  std::vector<TMoveRecord::TStep> steps{{name, px, py, x, y}};
  Push(std::make_unique<TMoveRecord>(std::move(steps)), false);
}

void TDesignSession::DeleteSelection() {
  if (selection_.empty()) return;
  std::vector<TPlaceRecord::TItem> items;
  // In the order of the list, so that putting them back restores it.
  for (const std::string& name : PlacedNames()) {
    if (Contains(selection_, name)) items.push_back(TPlaceRecord::Describe(name));
  }
  selection_.clear();
  Push(std::make_unique<TPlaceRecord>(std::move(items), false), false);
}

void TDesignSession::Copy() {
  clipboard_.clear();
  for (const std::string& name : PlacedNames()) {
    if (!Contains(selection_, name)) continue;
    if (TGenerator* gen = FindGenerator(name)) clipboard_.push_back(GeneratorLine(*gen));
  }
}

void TDesignSession::Cut() {
  Copy();
  DeleteSelection();
}

std::string TDesignSession::UniqueName(const std::string& wanted) {
  std::string name = wanted.empty() || wanted[0] != '$' ? "$" + wanted : wanted;
  TResourceList* list = GenList();
  if (!list) return name;
  // Neither another generator nor a global the page uses may have it.
  while (true) {
    name = UniqueChildName(*list, name);
    TResource* root = RootResource();
    TResource* globals = root ? root->FindChild("usrglobal") : nullptr;
    TValue* cell =
        globals && globals->FindChild(name) ? globals->FindChild(name)->ValueRef() : nullptr;
    bool used = (cell && cell->tag != tvUndefined && cell->tag != tvNull) ||
                AtRoot("usr.global." + name) != nullptr || FindGenerator(name) != nullptr;
    if (!used) return name;
    name += "_1";
  }
}

namespace {

// Makes the object of a generator just added to usr.gen, as the page's
// construction program does in design mode.
bool MakeObject(TGenerator& gen) {
  TRTTI* cls = gen.FindClass();
  if (!cls || !cls->compiled) return false;
  const std::string& name = gen.Name();
  // The snippet is a method of an Object, so getResource is at hand.
  std::string snippet =
      "extends classes.lang.Object;\r\n" + name + "=new " + gen.ClassName() + "();";
  for (const auto& [field, value] : gen.InstAttrs()) {
    if (ClassHasField(*cls, field)) snippet += name + "." + field + "=" + value + ";";
  }
  snippet += name + ".setGenerator( getResource(\"" + FullName(gen) + "\").getTObject() );";
  snippet += name + ".onGenerate();";
  snippet += "$chars.add(" + name + ");";
  return Evaluate(snippet) == 0;
}

}  // namespace

void TDesignSession::Paste() {
  TResourceList* list = GenList();
  if (!list || clipboard_.empty()) return;
  std::vector<TPlaceRecord::TItem> items;
  std::vector<std::string> made;
  for (const std::string& line : clipboard_) {
    std::unique_ptr<TResource> resource = ParseResource(line);
    auto* gen = dynamic_cast<TGenerator*>(resource.get());
    if (!gen) continue;
    gen->SetName(UniqueName(gen->Name()));
    // The copy lies a little below and right of what was copied.
    for (const char* axis : {"x", "y"}) {
      for (const auto& [field, value] : gen->InstAttrs()) {
        if (PathKey(field) != axis) continue;
        TValue* v = ValueOf(value);
        if (v && (v->tag == tvInt || v->tag == tvFloat)) {
          SetInstAttr(*gen, axis, std::to_string(ValueToInt(*v) + kPasteOffset));
        }
        break;
      }
    }
    std::string name = gen->Name();
    TGenerator* added = static_cast<TGenerator*>(list->Add(std::move(resource)));
    if (!MakeObject(*added)) {
      list->Remove(added);
      continue;
    }
    items.push_back(TPlaceRecord::Describe(name));
    made.push_back(name);
  }
  if (items.empty()) return;
  selection_ = made;
  Push(std::make_unique<TPlaceRecord>(std::move(items), true), true);
}

std::string TDesignSession::NewCharacter(const std::string& className, int32_t x, int32_t y) {
  TResourceList* list = GenList();
  auto* cls = dynamic_cast<TRTTI*>(AtRoot(className));
  if (!list || !cls || !cls->compiled) {
    host_.Tell("Class" + className + " does not exist. Cannot create.");
    return {};
  }
  std::string base = className;
  if (!base.empty()) base[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(base[0])));
  std::string name = UniqueName("$" + base);
  std::string line = "<generator className=\"" + className + "\" name=\"" + name + "\"";
  if (ClassHasField(*cls, "x") && ClassHasField(*cls, "y")) {
    line += " inst_x=\"" + std::to_string(x & ~7) + "\" inst_y=\"" + std::to_string(y & ~7) + "\"";
  }
  line += "/>";
  std::unique_ptr<TResource> resource = ParseResource(line);
  if (!dynamic_cast<TGenerator*>(resource.get())) return {};
  auto* added = static_cast<TGenerator*>(list->Add(std::move(resource)));
  if (!MakeObject(*added)) {
    list->Remove(added);
    return {};
  }
  std::vector<TPlaceRecord::TItem> items;
  items.push_back(TPlaceRecord::Describe(name));
  selection_ = {name};
  Push(std::make_unique<TPlaceRecord>(std::move(items), true), true);
  return name;
}

bool TDesignSession::Rename(const std::string& from, const std::string& to, std::string& error) {
  if (to.size() < 2 || to[0] != '$' || to.find('.') != std::string::npos ||
      to.find_first_of(" \t\"<>%") != std::string::npos) {
    error = "A name begins with $ and has no dot, blank or quote.";
    return false;
  }
  if (!FindGenerator(from)) {
    error = from + " is not on the page.";
    return false;
  }
  if (PathKey(from) == PathKey(to)) return true;
  if (UniqueName(to) != to) {
    error = to + " is taken.";
    return false;
  }
  Push(std::make_unique<TRenameRecord>(from, to), false);
  return true;
}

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
    const TValue& value = object->Field(static_cast<uint32_t>(i));
    view.source = ValueToSource(value);
    for (const auto& [f, v] : gen->InstAttrs()) {
      if (PathKey(f) == PathKey(field)) view.attribute = v;
    }
    std::string key = PathKey(field);
    if (value.tag == tvInt) {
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
  std::string newSource = ValueToSource(*value);
  std::string oldSource = ValueToSource(*cell);
  std::string oldAttr;
  for (const auto& [f, v] : gen->InstAttrs()) {
    if (PathKey(f) == PathKey(field)) oldAttr = v;
  }
  if (newSource == oldSource && newSource == oldAttr) return true;
  Push(std::make_unique<TFieldRecord>(name, field, oldSource, newSource, oldAttr, newSource),
       false);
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
  if (!text.empty()) {
    TValue* value = ValueOf(source);
    if (!value || value->tag == tvError) {
      error = source + " is not a value.";
      return false;
    }
    text = ValueToSource(*value);
  }
  if (text == global->InitText()) return true;
  Push(std::make_unique<TGlobalRecord>(name, global->InitText(), text), false);
  return true;
}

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

std::vector<std::pair<std::string, int32_t>> TDesignSession::Patterns() {
  std::vector<std::pair<std::string, int32_t>> patterns;
  auto* list = dynamic_cast<TResourceList*>(AtRoot("usr.patterns"));
  if (!list) return patterns;
  for (int i = 0; i < list->Count(); ++i) {
    const std::string& name = list->Item(i)->Name();
    if (TValue* cell = ExistingGlobal(name)) patterns.emplace_back(name, ValueToInt(*cell));
  }
  return patterns;
}

bool TDesignSession::Save() {
  if (pageFile_.empty()) return false;
  std::string error;
  if (!SavePageTo(pageFile_, error)) {
    host_.Tell(error);
    return false;
  }
  saved_ = applied_;
  host_.Tell("Saved " + pageFile_);
  TitleMayHaveChanged();
  return true;
}

bool TDesignSession::SaveAs(const std::string& file) {
  if (pageFile_.empty() || file.empty()) return false;
  std::string error;
  if (!SavePageTo(file, error, pageFile_)) {
    host_.Tell(error);
    return false;
  }
  saved_ = applied_;
  host_.Tell("Saved " + file);
  // The editor goes on with the page of its new file.
  host_.DesignPage(file);
  return true;
}

void TDesignSession::OpenForDesign(const std::string& file) {
  if (Dirty() && !Save()) return;
  host_.DesignPage(file);
  Poll();
}

void TDesignSession::RunFromStart() {
  if (pageFile_.empty()) return;
  if (Dirty() && !Save()) return;
  std::string file = pageFile_;
  host_.RunPage(file);
  Poll();
  pageFile_ = file;
  running_ = true;
  TitleMayHaveChanged();
}

void TDesignSession::StopToDesign() {
  if (!running_) return;
  running_ = false;
  host_.DesignPage(pageFile_);
  Poll();
}

}  // namespace lumov
