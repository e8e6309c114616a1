/*
 * Answers the scripts' dialog calls by copying their arguments into shared dialog records and
 * handing those to the current backend. An open native stores its texts, clears the status and
 * then calls the backend, which may answer inside that call or in a later frame. The status and
 * text natives only read the records back, so a script has to open a box before its status means
 * anything. Results replace the receiver's value.
 */
#include "host/ui/dialog_natives.h"

#include <vector>

#include "platform/core/kernel_context.h"
#include "platform/core/text_codec.h"
#include "platform/shell/button_box.h"
#include "runtime/vm/string_object.h"
#include "runtime/vm/value.h"

namespace lumov {
namespace {

// Both boxes get their final status inside the Show call, so a script that waits for the status to
// leave 0 is not kept waiting when there is no window.
class THeadlessDialogs : public TDialogBackend {
 public:
  void ShowInputBox(TInputBox& box) override { box.status = 2; }
  void ShowSelectBox(TSelectBox& box) override { box.status = -1; }
  void ShowTextEditor(TTextEditor&) override {}
  bool TextEditorActive(const TTextEditor&) override { return false; }
};

class TMessageBoxDialogs : public TDialogBackend {
 public:
  void ShowInputBox(TInputBox& box) override {
    std::string message = box.label;
    message.append("\n\n").append(box.text);
    // Any result other than 1, such as closing the box, counts as Cancel. box.text is left alone,
    // so after OK the script reads back the text it proposed.
    int pressed =
        ShowButtonBox(Cp932ToUtf8(box.caption), Cp932ToUtf8(message), {"OK", "Cancel"}, 1, 2);
    box.status = pressed == 1 ? 1 : 2;
  }
  void ShowSelectBox(TSelectBox& box) override {
    std::vector<std::string> buttons;
    // Hidden buttons stay in the list as empty texts so that positions don't shift: with buttons
    // 1, 2 and 4 shown, the last is still entry 4, not 3.
    for (int i = 0; i < 4; ++i) {
      buttons.emplace_back();
      if (!box.shown[i]) continue;
      buttons.back() = Cp932ToUtf8(box.buttons[i]);
      // A shown button needs a face to be pressed by.
      if (buttons.back().empty()) buttons.back().push_back('?');
    }
    box.status = ShowButtonBox(Cp932ToUtf8(box.caption), Cp932ToUtf8(box.message), buttons, 1, 2);
  }
  void ShowTextEditor(TTextEditor&) override {}
  bool TextEditorActive(const TTextEditor&) override { return false; }
};

THeadlessDialogs headless;
TDialogBackend* backend = &headless;

// What the script dialogs show and answer.
struct TScriptDialogs {
  static constexpr TKernelSlot kKernelSlot = TKernelSlot::kDialogs;
  TInputBox inputBox;
  TSelectBox selectBox;
  TTextEditor textEditor;
};
TScriptDialogs& Dialogs() {
  return KernelPart<TScriptDialogs>();
}

// Arguments count from 1. The count is tested first, so an argument that was not passed is not
// read.
bool Given(TValue* receiver, int32_t count, int32_t i) {
  return i <= count && NativeArg(receiver, i)->tag != tvNull;
}

// An argument left out or null keeps the text the record already holds, which may come from an
// earlier opening.
void OpenInputBox(TValue* receiver, int32_t count, int32_t) {
  if (Given(receiver, count, 1)) Dialogs().inputBox.caption = ValueToText(*NativeArg(receiver, 1));
  if (Given(receiver, count, 2)) Dialogs().inputBox.label = ValueToText(*NativeArg(receiver, 2));
  if (Given(receiver, count, 3)) Dialogs().inputBox.text = ValueToText(*NativeArg(receiver, 3));
  // Must come before the backend call: a backend that answers at once would otherwise have its
  // status overwritten with 0.
  Dialogs().inputBox.status = 0;
  backend->ShowInputBox(Dialogs().inputBox);
}

void InputBoxStatus(TValue* receiver, int32_t, int32_t) {
  SetInt(*receiver, Dialogs().inputBox.status);
}

void InputBoxText(TValue* receiver, int32_t, int32_t) {
  SetObject(*receiver, NewString(Dialogs().inputBox.text));
}

// With fewer than six arguments nothing opens and the earlier status stays. Arguments 3 to 6
// become buttons[0] to buttons[3].
void OpenSelectBox(TValue* receiver, int32_t count, int32_t) {
  if (count < 6) return;
  Dialogs().selectBox.message = ValueToText(*NativeArg(receiver, 1));
  Dialogs().selectBox.caption = ValueToText(*NativeArg(receiver, 2));
  for (int i = 0; i < 4; ++i)
    Dialogs().selectBox.buttons[i] = ValueToText(*NativeArg(receiver, 3 + i));
  // Buttons 3 and 4 show only when given a text (a null argument reads "null").
  Dialogs().selectBox.shown[2] = Dialogs().selectBox.buttons[2] != "null";
  Dialogs().selectBox.shown[3] = Dialogs().selectBox.buttons[3] != "null";
  Dialogs().selectBox.status = 0;
  backend->ShowSelectBox(Dialogs().selectBox);
}

void SelectBoxStatus(TValue* receiver, int32_t, int32_t) {
  SetInt(*receiver, Dialogs().selectBox.status);
}

void EditText(TValue* receiver, int32_t count, int32_t) {
  if (count < 7) return;
  Dialogs().textEditor.x = ValueToInt(*NativeArg(receiver, 1));
  Dialogs().textEditor.y = ValueToInt(*NativeArg(receiver, 2));
  Dialogs().textEditor.width = ValueToInt(*NativeArg(receiver, 3));
  Dialogs().textEditor.height = ValueToInt(*NativeArg(receiver, 4));
  Dialogs().textEditor.fontName = ValueToText(*NativeArg(receiver, 5));
  Dialogs().textEditor.fontSize = ValueToInt(*NativeArg(receiver, 6));
  // Only the number 1 selects the single-line edit. This is set before the backend call because
  // VisibleText() depends on it.
  Dialogs().textEditor.singleLine = ValueToInt(*NativeArg(receiver, 7)) == 1;
  Dialogs().textEditor.shown = true;
  backend->ShowTextEditor(Dialogs().textEditor);
}

void IsEditing(TValue* receiver, int32_t, int32_t) {
  SetInt(*receiver,
         Dialogs().textEditor.shown && backend->TextEditorActive(Dialogs().textEditor) ? 1 : 0);
}

void EditorText(TValue* receiver, int32_t, int32_t) {
  SetObject(*receiver, NewString(Dialogs().textEditor.VisibleText()));
}

// Both edits receive the text, so it is there whichever one the next EditText makes visible.
void SetEditorText(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  std::string text = ValueToText(*NativeArg(receiver, 1));
  Dialogs().textEditor.multiLineText = text;
  Dialogs().textEditor.singleLineText = std::move(text);
}

}  // namespace

TInputBox& InputBoxWindow() {
  return Dialogs().inputBox;
}
TSelectBox& SelectBoxWindow() {
  return Dialogs().selectBox;
}
TTextEditor& TextEditorWindow() {
  return Dialogs().textEditor;
}

// The natives call through this pointer, so the backend must outlive its use here or be replaced
// first.
void SetDialogBackend(TDialogBackend* b) {
  backend = b ? b : &headless;
}

TDialogBackend& MessageBoxDialogs() {
  static TMessageBoxDialogs dialogs;
  return dialogs;
}

// Assigns into the existing records, so references handed out earlier stay valid; the installed
// backend is not changed.
void ResetDialogs() {
  Dialogs().inputBox = TInputBox{};
  Dialogs().selectBox = TSelectBox{};
  Dialogs().textEditor = TTextEditor{};
}

const TNativeGroup& InputBoxNatives() {
  static const TNativeGroup group = {
      {"InputBox", "_n_open", OpenInputBox},
      {"InputBox", "_n_getStatus", InputBoxStatus},
      {"InputBox", "_n_getText", InputBoxText},
  };
  return group;
}

const TNativeGroup& SelectBoxNatives() {
  static const TNativeGroup group = {
      {"SelectBox", "_n_open", OpenSelectBox},
      {"SelectBox", "_n_getStatus", SelectBoxStatus},
  };
  return group;
}

const TNativeGroup& TextEditorNatives() {
  static const TNativeGroup group = {
      {"classes.util.TextEditor", "_n_edit", EditText},
      {"classes.util.TextEditor", "_n_isEditing", IsEditing},
      {"classes.util.TextEditor", "_n_getText", EditorText},
      {"classes.util.TextEditor", "_n_setText", SetEditorText},
  };
  return group;
}

}  // namespace lumov
