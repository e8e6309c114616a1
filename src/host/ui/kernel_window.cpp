/*
 * Holds the state of the start-up window and carries out its timer and the page commands.
 * ShowKernelWindow starts the timer, and repeated calls of KernelWindowTimerStep end it by
 * switching on automatic execution. OpenPageCommand takes a path from the command line or the
 * dialog, creates the file if it is missing, and loads it. CloseKernelWindow stops the timer steps
 * for good, as nothing here resets its flag.
 */
#include "host/ui/kernel_window.h"

#include <vector>

#include "platform/core/clock.h"
#include "platform/core/kernel_context.h"
#include "platform/fs/host_fs.h"
#include "resources/markup/message_port.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/console_port.h"
#include "runtime/vm/kernel_host.h"
#include "runtime/vm/kernel_text.h"

namespace lumov {
namespace {

constexpr int64_t kProgressMs = 2000;

struct TKernelWindow {
  bool visible = false;
  bool closing = false;
  bool timerRunning = false;
  uint32_t shownAt = 0;
  std::string caption;
  std::string commandLinePage;
  const char* dialogTitle = "ファイルを開く";  // UTF-8 literal
};

TKernelWindow& Window() {
  return KernelValue<TKernelWindow, TKernelSlot::kKernelWindow>();
}

}  // namespace

void ShowKernelWindow() {
  TKernelWindow& w = Window();
  // A call while the window is already visible prints nothing but starts the 2000 ms again.
  if (!w.visible) ConsolePrint("Now Loading.....");
  w.visible = true;
  w.timerRunning = true;
  w.shownAt = ClockMilliseconds();
}

bool KernelWindowVisible() {
  return Window().visible;
}

int32_t KernelWindowTimerStep() {
  TKernelWindow& w = Window();
  if (!w.timerRunning || w.closing) return 0;
  // Unsigned subtraction stays right when the clock wraps: from 4294967290 to 4 gives 10.
  uint32_t elapsed = ClockMilliseconds() - w.shownAt;
  // After 500 ms this is 500 * 1000 / 2000 = 250.
  if (elapsed < kProgressMs) return static_cast<int32_t>(elapsed * 1000 / kProgressMs);
  // The timer keeps running at full length until start-up has completed, so a later step hands
  // over.
  if (!KernelHost().StartUpCompleted()) return 1000;
  KernelHost().StartAutomaticExecution();
  w.timerRunning = false;
  w.visible = false;
  return 1000;
}

const std::string& KernelWindowCaption() {
  return Window().caption;
}

void CloseKernelWindow() {
  Window().closing = true;
}
bool KernelWindowClosing() {
  return Window().closing;
}

void SetCommandLinePage(std::string_view kernelPath) {
  Window().commandLinePage = std::string(kernelPath);
}

bool CreateEmptyPageFile(std::string_view kernelPath) {
  static const std::vector<std::string> lines = {
      "<resourcelist name=\"usr\">",
      " <resourcelist name=\"patterns\">",
      " </resourcelist>",
      " <resourcelist name=\"classes\">",
      " </resourcelist>",
      " <resourcelist name=\"gen\">",
      " </resourcelist>",
      "</resourcelist>",
  };
  return WriteTextLines(kernelPath, lines);
}

void OpenPageCommand() {
  TKernelWindow& w = Window();
  TKernelHost& host = KernelHost();
  if (host.DebuggerStopped()) {
    ShowMessage(CatalogueText(KernelText("先にデバッグウィンドウの「停止」を押してください")));
    return;
  }
  std::string file;
  if (!w.commandLinePage.empty()) {
    file = std::move(w.commandLinePage);
    // A moved-from string has no guaranteed content; clearing it makes sure the path is used only
    // once.
    w.commandLinePage.clear();
  } else {
    file = host.ChoosePageFile(KernelText(w.dialogTitle)).value_or(std::string());
  }
  if (file.empty()) return;
  // A path that does not exist yet gets an empty page first, which lets opening and creating share
  // this code.
  if (!FileExists(file) && !CreateEmptyPageFile(file)) return;
  if (!host.LoadPageFile(file)) return;
  // Set only after a successful load, so a failed one leaves the old caption.
  w.caption = file;
  host.ReloadPage();
}

void NewPageCommand() {
  // Set before the call, because OpenPageCommand reads the title when it asks for a file.
  Window().dialogTitle = "新規ファイル名の指定";
  OpenPageCommand();
}

}  // namespace lumov
