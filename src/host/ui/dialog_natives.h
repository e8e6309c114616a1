// The three small dialogs scripts ask the user through: the input box (one
// line of text, OK and Cancel), the select box (a message with up to four
// buttons) and the text editor laid over the game screen. The natives that
// open them return at once; scripts poll the status in later frames.
//
// The windows themselves belong to a dialog backend. Without one (headless
// runs, tests) every dialog ends as soon as it opens, as if the user had
// closed it: the input box with status 2, the select box with -1, and the
// text editor is never in the foreground. A host with a window installs
// MessageBoxDialogs() or a backend of its own.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/vm/native_table.h"

namespace lumov {

struct TInputBox {
  std::string caption = "Input";
  std::string label = "Input Strings:";
  std::string text;
  int32_t status = 0;  // 0 while open, 1 after OK, 2 after Cancel or closing
};

struct TSelectBox {
  std::string caption = "Confirm";
  std::string message;
  std::string buttons[4];
  bool shown[4] = {true, true, false, false};
  int32_t status = 0;  // 0 while open, the button pressed, -1 when closed otherwise
};

struct TTextEditor {
  int32_t x = 0, y = 0, width = 0, height = 0;  // in the main window's client area
  std::string fontName;
  int32_t fontSize = 0;
  bool singleLine = false;  // which of the two edits is visible
  std::string multiLineText;
  std::string singleLineText;
  bool shown = false;
  const std::string& VisibleText() const { return singleLine ? singleLineText : multiLineText; }
};

// Each dialog exists once for the whole run.
TInputBox& InputBoxWindow();
TSelectBox& SelectBoxWindow();
TTextEditor& TextEditorWindow();

class TDialogBackend {
 public:
  virtual ~TDialogBackend() = default;
  // The box has its texts and status 0; the backend shows it and sets the
  // status (and, for the input box, the text) when the user ends it, at once
  // or in a later frame.
  virtual void ShowInputBox(TInputBox& box) = 0;
  virtual void ShowSelectBox(TSelectBox& box) = 0;
  virtual void ShowTextEditor(TTextEditor& editor) = 0;
  // Whether the editor's window is the foreground window.
  virtual bool TextEditorActive(const TTextEditor& editor) = 0;
};

// nullptr restores the headless behaviour. The backend is not owned.
void SetDialogBackend(TDialogBackend* backend);
// SDL2 message boxes: the select box with its buttons; the input box as a
// box with the label and the proposed text and the buttons OK and Cancel (the
// text cannot be edited there); the text editor is not shown. Modal: use it
// only when a window exists.
TDialogBackend& MessageBoxDialogs();
// Back to the initial texts and statuses (tests).
void ResetDialogs();

// InputBox (row 20), SelectBox (row 22), classes.util.TextEditor (row 23).
const TNativeGroup& InputBoxNatives();
const TNativeGroup& SelectBoxNatives();
const TNativeGroup& TextEditorNatives();

}  // namespace lumov
