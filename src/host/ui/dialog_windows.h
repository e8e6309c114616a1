// The script dialogs in the window: the input box and the select box as
// modal windows over the game (the game keeps running; the script polls
// their status), and the text editor as a borderless window laid over the
// game screen that closes itself when it loses the keyboard.
#pragma once

#include <cstdint>
#include <string>

#include "host/ui/dialog_natives.h"

namespace lumov {

class TImGuiDialogs final : public TDialogBackend {
 public:
  void ShowInputBox(TInputBox& box) override;
  void ShowSelectBox(TSelectBox& box) override;
  void ShowTextEditor(TTextEditor& editor) override;
  bool TextEditorActive(const TTextEditor& editor) override;

  // Draws the open dialogs (inside an ImGui frame); topBand is the height
  // of the band above the game screen.
  void Draw(int32_t topBand);

  bool InputBoxOpen() const { return input_ != nullptr; }
  bool SelectBoxOpen() const { return select_ != nullptr; }
  bool TextEditorOpen() const { return editor_ != nullptr; }

 private:
  void DrawInputBox();
  void DrawSelectBox();
  void DrawTextEditor(int32_t topBand);

  TInputBox* input_ = nullptr;
  bool inputOpening_ = false;
  // A box that appears takes a frame or two to find its size; the keyboard
  // goes to its text field once it is there.
  bool inputFocused_ = false;
  std::string inputText_;  // UTF-8 while editing
  TSelectBox* select_ = nullptr;
  bool selectOpening_ = false;
  TTextEditor* editor_ = nullptr;
  bool editorOpening_ = false;
  bool editorFocused_ = false;
  std::string editorText_;    // UTF-8 while editing
  std::string editorSynced_;  // the kernel text editorText_ was last in step with
  bool caretToEnd_ = false;
};

}  // namespace lumov
