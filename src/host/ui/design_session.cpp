/*
 * Runs the editing of one page: it turns mouse and key input into selection changes and undoable
 * records. Push drops what could be redone, applies the new record unless the edit has already
 * happened, and moves applied_, the number of records in force; saved_ holds that number as of the
 * last save. Poll compares a load counter to notice a new page and then resets the editing state.
 * Opening, running and saving under another name call LeavePage before the host changes the page,
 * because the records hold that page's generators and objects. Characters are known by name
 * throughout.
 */
#include "host/ui/design_session.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "frontend/snippet_eval.h"
#include "graphics/frame_draw_list.h"
#include "host/ui/design_page_objects.h"
#include "host/ui/design_records.h"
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

using namespace page_objects;

namespace {

// Not owned. A session that is destroyed takes itself out of here, so no dangling pointer stays
// behind.
TDesignSession* currentSession = nullptr;

constexpr int32_t kVkLeft = 37, kVkUp = 38, kVkRight = 39, kVkDown = 40, kVkDelete = 46;
// How far a new copy lies from what it was copied from.
constexpr int32_t kPasteOffset = 16;

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Shared edges count as inside.
bool Inside(TRect inner, TRect outer) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

// Puts the corners in order whichever way the band was drawn, and adds 1 because right and bottom
// are exclusive. From (20,5) to (8,9) gives left 8, top 5, right 21, bottom 10; a press without a
// move still gives one pixel.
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
    // Pages loaded while the game runs do not touch pageFile_, so StopToDesign can return to the
    // page that was being edited.
    if (host_.DesignMode()) {
      pageFile_ = PageState().currentPageFile;
      running_ = false;
    }
  }
  TitleMayHaveChanged();
}

void TDesignSession::Reset() {
  LeavePage();
  selection_.clear();
  // Forgetting the last title makes the next check report a page's title again even if the text is
  // the same.
  lastTitle_.clear();
  pressed_ = dragging_ = banding_ = false;
  popupWanted_ = false;
}

void TDesignSession::LeavePage() {
  // The records hold generators taken off the page, and $_designKept their
  // objects: both go with the page, before its classes might.
  history_.clear();
  applied_ = saved_ = 0;
  // Asked for first, so that leaving a page where nothing was taken off does not make the global.
  if (RootResource() && ExistingGlobal("$_designKept")) Evaluate("$_designKept = null;");
}

void TDesignSession::TitleMayHaveChanged() {
  std::string title = Title();
  if (title == lastTitle_) return;
  lastTitle_ = title;
  host_.TitleChanged(title);
}

// An unsaved d:\game\map.cmml in design gives "map.cmml * - design". The file name is converted
// because the kernel's paths are not in UTF-8.
std::string TDesignSession::Title() const {
  if (pageFile_.empty()) return {};
  std::string file = pageFile_.substr(pageFile_.find_last_of('\\') + 1);
  std::string title = Cp932ToUtf8(file) + (Dirty() ? " *" : "");
  return title + (running_ ? " - running" : " - design");
}

// Pass alreadyApplied when the edit was made before its record, as with a drag or a paste.
// Example: of five records two are undone, so applied_ is 3, and the save was at 5. The two are
// dropped, saved_ becomes a value no count reaches, and applied_ ends at 4.
void TDesignSession::Push(std::unique_ptr<TDesignRecord> record, bool alreadyApplied) {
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
  // applied_ counts records, so the last one in force sits at applied_ - 1, and the next to redo
  // at applied_.
  history_[--applied_]->Revert(*this);
  // Reverting may have taken characters off the page; their names must not stay selected.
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

void TDesignSession::RenamedInSelection(const std::string& from, const std::string& to) {
  for (std::string& name : selection_) {
    if (name == from) name = to;
  }
}

void TDesignSession::PruneSelection() {
  std::vector<std::string> placed = PlacedNames();
  std::erase_if(selection_, [&](const std::string& n) { return !Contains(placed, n); });
}

// In the order of usr.gen, which DeleteSelection and Copy rely on. Entries that are not generators
// are left out.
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
  return FindPageGenerator(name);
}

bool TDesignSession::Place(const std::string& name, int32_t& x, int32_t& y) {
  return CharacterPlace(name, x, y);
}

void TDesignSession::SetPlace(const std::string& name, int32_t x, int32_t y) {
  SetCharacterPlace(name, x, y);
}

// The union of the rectangles of the sprites the object owns in the frame's draw list: (0,0,10,10)
// and (8,4,20,12) give (0,0,20,12). Nothing comes back for a character without an object or
// without a sprite of some size.
std::optional<TRect> TDesignSession::Bounds(const std::string& name) {
  TfObject* object = ObjectNamed(name);
  if (!object) return std::nullopt;
  const TSpriteList& list = FrameDrawList();
  std::optional<TRect> bounds;
  for (size_t i = 0; i < list.Size(); ++i) {
    const TfSprite& sprite = list.At(i);
    if (sprite.Owner() != object->Handle()) continue;
    TRect r = sprite.GetBounds(FrameSurface());
    // An empty rectangle would still stretch the union towards its corner.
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

// Goes by rectangles, not by pixels, so a see-through part of a sprite is hit as well. Sprites
// whose owner is not a placed character are passed over, and what lies behind them can be hit.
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

// Names are taken unchecked; those without a place are skipped when the selection is moved.
void TDesignSession::Select(const std::vector<std::string>& names) {
  selection_ = names;
}

std::optional<TRect> TDesignSession::Band() const {
  if (!banding_) return std::nullopt;
  return Normal(pressX_, pressY_, pointerX_, pointerY_);
}

void TDesignSession::RequestPopup(int32_t x, int32_t y) {
  popupWanted_ = true;
  popupX_ = x;
  popupY_ = y;
}

// Taking the request clears it, so one request opens one menu. A newer request replaces one not
// yet taken.
bool TDesignSession::TakePopupRequest(int32_t& x, int32_t& y) {
  if (!popupWanted_) return false;
  popupWanted_ = false;
  x = popupX_;
  y = popupY_;
  return true;
}

// Settles what a press starts. Shift with button 1 ignores what is under the pointer, so a band
// can be begun on top of a backdrop that would otherwise be dragged.
void TDesignSession::MouseDown(int32_t x, int32_t y, uint32_t button, bool ctrl, bool shift) {
  if (!Active()) return;
  std::string hit = button == 1 && shift ? std::string() : TopmostAt(x, y);
  if (button == 2) {
    // A right press selects what it is on, for the pop-up menu's commands.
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
        // Ctrl on a selected character takes it out; with hit emptied, the press goes on as a band
        // and not as a drag.
        hit.clear();
      }
    }
  } else if (!hit.empty() && !Contains(selection_, hit)) {
    // A press on a character already selected skips this, which lets a whole group be dragged.
    selection_ = {hit};
  }
  if (hit.empty()) {
    // A press on no character draws a band; Ctrl adds what it takes in.
    banding_ = true;
    bandAdds_ = ctrl;
    // Copied before the selection is cleared below; MouseMove starts from it at each step.
    bandBase_ = ctrl ? selection_ : std::vector<std::string>{};
    if (!ctrl) selection_.clear();
    return;
  }
  dragging_ = true;
  // Runs parallel to selection_ by index. A character without a place still gets an entry, (0,0),
  // so that the following ones keep their partners.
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
    // The distance is counted from the press, so rounding does not add up over many moves. Pressed
    // at x 13 with the pointer now at 30, dx is 24 - 8 = 16: a character at 5 goes to 21 and keeps
    // its offset from the grid.
    for (size_t i = 0; i < selection_.size() && i < dragStart_.size(); ++i) {
      SetPlace(selection_[i], dragStart_[i].first + dx, dragStart_[i].second + dy);
    }
  } else if (banding_) {
    TRect band = Normal(pressX_, pressY_, x, y);
    // Built anew from the base, so a band that shrinks lets go of what it no longer holds.
    selection_ = bandBase_;
    for (const std::string& name : PlacedNames()) {
      std::optional<TRect> b = Bounds(name);
      // A band takes in what lies wholly inside it (not the backdrop it is
      // drawn over).
      if (b && Inside(*b, band) && !Contains(selection_, name)) selection_.push_back(name);
    }
  }
}

void TDesignSession::MouseUp(int32_t /*x*/, int32_t /*y*/, uint32_t button) {
  if (!Active()) return;
  if (button != 1) return;
  if (button != 1 || !pressed_) return;
  pressed_ = false;
  if (dragging_) {
    dragging_ = false;
    // The characters were moved during the drag, so the whole drag becomes one record, pushed as
    // already applied. Those back at their start are left out, and a plain click adds nothing to
    // the history.
    std::vector<TMoveStep> steps;
    for (size_t i = 0; i < selection_.size() && i < dragStart_.size(); ++i) {
      int32_t px = 0, py = 0;
      if (!Place(selection_[i], px, py)) continue;
      if (px == dragStart_[i].first && py == dragStart_[i].second) continue;
      steps.push_back({selection_[i], dragStart_[i].first, dragStart_[i].second, px, py});
    }
    if (!steps.empty()) Push(MoveRecord(std::move(steps)), true);
  }
  banding_ = false;
  (void)bandAdds_;
}

// Answers whether the key was used up, so that the caller can pass on the others.
bool TDesignSession::Key(int32_t key, bool ctrl, bool shift, bool alt) {
  if (alt) return false;
  constexpr int32_t kVkF2 = 0x71, kVkF9 = 0x78;
  // Tested ahead of Active(), which asks for design mode, because this key is meant for a page
  // that is running.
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
  // Other keys with Ctrl end here, so Ctrl with an arrow does not nudge.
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

// Adds to the present place without snapping to the grid: 13 nudged by 8 is 21. One call makes one
// undo step for the whole selection.
void TDesignSession::Nudge(int32_t dx, int32_t dy) {
  std::vector<TMoveStep> steps;
  for (const std::string& name : selection_) {
    int32_t px = 0, py = 0;
    if (Place(name, px, py)) steps.push_back({name, px, py, px + dx, py + dy});
  }
  if (!steps.empty()) Push(MoveRecord(std::move(steps)), false);
}

// Moves the one character named, selected or not. Nothing is recorded when it is there already.
void TDesignSession::MoveSelectionTo(const std::string& name, int32_t x, int32_t y) {
  int32_t px = 0, py = 0;
  if (!Place(name, px, py) || (px == x && py == y)) return;
  std::vector<TMoveStep> steps{{name, px, py, x, y}};
  Push(MoveRecord(std::move(steps)), false);
}

void TDesignSession::DeleteSelection() {
  if (selection_.empty()) return;
  std::vector<TPlacedItem> items;
  // In the order of the list, so that putting them back restores it.
  for (const std::string& name : PlacedNames()) {
    if (Contains(selection_, name)) items.push_back(DescribePlaced(name));
  }
  // Cleared after the items are gathered, since the loop above reads it. The items also have to be
  // described before Push, which takes them off the page.
  selection_.clear();
  Push(PlaceRecord(std::move(items), false), false);
}

// Keeps text, not generators, so the copies outlast a deletion and can be pasted on another page.
// An empty selection empties the clipboard.
void TDesignSession::Copy() {
  clipboard_.clear();
  for (const std::string& name : PlacedNames()) {
    if (!Contains(selection_, name)) continue;
    if (TGenerator* gen = FindGenerator(name)) clipboard_.push_back(GeneratorLine(*gen));
  }
}

void TDesignSession::Cut() {
  // Has to come first: it reads the generators while they are still in the list.
  Copy();
  DeleteSelection();
}

// Adds a missing $ and hands back a free name unchanged, which Rename relies on. A global that is
// null or undefined counts as free. If $a is free in the list but a live global has it, $a_1 is
// tried next, through all the tests again.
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

void TDesignSession::Paste() {
  TResourceList* list = GenList();
  if (!list || clipboard_.empty()) return;
  std::vector<TPlacedItem> items;
  std::vector<std::string> made;
  for (const std::string& line : clipboard_) {
    std::unique_ptr<TResource> resource = ParseResource(line);
    auto* gen = dynamic_cast<TGenerator*>(resource.get());
    if (!gen) continue;
    // Done before the generator joins the list, or it would find its own name taken.
    gen->SetName(UniqueName(gen->Name()));
    // The copy lies a little below and right of what was copied.
    for (const char* axis : {"x", "y"}) {
      for (const auto& [field, value] : gen->InstAttrs()) {
        if (PathKey(field) != axis) continue;
        // The attribute is source text, so it is evaluated first. A number is shifted, 40 becoming
        // 56; another kind of value stays as it was.
        TValue* v = ValueOf(value);
        if (v && (v->tag == tvInt || v->tag == tvFloat)) {
          SetInstAttr(*gen, axis, std::to_string(ValueToInt(*v) + kPasteOffset));
        }
        break;
      }
    }
    std::string name = gen->Name();
    TGenerator* added = static_cast<TGenerator*>(list->Add(std::move(resource)));
    // MakeObject needs the generator in the tree, hence adding first and removing on failure. The
    // remaining lines are still pasted.
    if (!MakeObject(*added)) {
      list->Remove(added);
      continue;
    }
    items.push_back(DescribePlaced(name));
    made.push_back(name);
  }
  if (items.empty()) return;
  selection_ = made;
  Push(PlaceRecord(std::move(items), true), true);
}

// Answers the new name, or an empty one when nothing was made. The class Ball gives $ball if that
// is free, and the place is rounded down to the grid, 45 to 40.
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
  // The place is written just when the class has both fields, because a character's place needs
  // the pair.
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
  std::vector<TPlacedItem> items;
  items.push_back(DescribePlaced(name));
  selection_ = {name};
  Push(PlaceRecord(std::move(items), true), true);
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
  // Names with the same path key count as one name, which is no error and leaves no record.
  if (PathKey(from) == PathKey(to)) return true;
  if (UniqueName(to) != to) {
    error = to + " is taken.";
    return false;
  }
  Push(RenameRecord(from, to), false);
  return true;
}

bool TDesignSession::Save() {
  if (pageFile_.empty()) return false;
  std::string error;
  if (!SavePageTo(pageFile_, error)) {
    host_.Tell(error);
    return false;
  }
  // Set after the write has succeeded, so a failed save leaves the page marked as changed.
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
  LeavePage();
  host_.DesignPage(file);
  return true;
}

void TDesignSession::OpenForDesign(const std::string& file) {
  // A page that cannot be saved stays open, with its changes.
  if (Dirty() && !Save()) return;
  LeavePage();
  host_.DesignPage(file);
  Poll();
}

void TDesignSession::RunFromStart() {
  if (pageFile_.empty()) return;
  if (Dirty() && !Save()) return;
  std::string file = pageFile_;
  LeavePage();
  host_.RunPage(file);
  Poll();
  // Put back after Poll, which may have set pageFile_ from the page now loaded and cleared
  // running_; both assignments would be lost if they came earlier.
  pageFile_ = file;
  running_ = true;
  TitleMayHaveChanged();
}

void TDesignSession::StopToDesign() {
  if (!running_) return;
  // pageFile_ still names the page edited before the run, so the host returns to that one wherever
  // the game had got to.
  running_ = false;
  host_.DesignPage(pageFile_);
  Poll();
}

}  // namespace lumov
