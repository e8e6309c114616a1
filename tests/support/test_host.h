// A kernel host for tests: each kind of text goes to the routine a test gives
// it, or where the headless host sends it (prints, warnings and message boxes
// on to the console line, the console line to standard error); the cursor is
// what a test says. Install it with SetKernelHost or a TKernelHostScope.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/vm/kernel_host.h"

namespace lumov {

class TTestHost : public TKernelHost {
 public:
  using TText = std::function<void(std::string_view)>;

  void ConsoleLine(std::string_view text) override {
    if (onLine) {
      onLine(text);
    } else {
      TKernelHost::ConsoleLine(text);
    }
  }
  void ScriptPrint(std::string_view text) override { Route(onPrint, text); }
  void Warning(std::string_view text) override { Route(onWarning, text); }
  void MessageBox(std::string_view text) override { Route(onBox, text); }
  void ResourceMessage(std::string_view text) override {
    if (onMessage) {
      onMessage(text);
    } else {
      TKernelHost::ResourceMessage(text);
    }
  }
  void StatusText(std::string_view text) override {
    if (onStatus) onStatus(text);
  }
  void MoveCursor(int32_t x, int32_t y) override {
    if (onMoveCursor) onMoveCursor(x, y);
  }
  void ShowCursor(bool show) override {
    if (onShowCursor) onShowCursor(show);
  }
  bool CursorPosition(int32_t* x, int32_t* y) override {
    return onCursorPosition ? onCursorPosition(x, y) : false;
  }

  bool DebuggerStopped() override { return debuggerStopped; }
  void StartAutomaticExecution() override {
    if (onStartAutomaticExecution) onStartAutomaticExecution();
  }
  bool StartUpCompleted() override { return startUpCompleted ? startUpCompleted() : true; }
  bool LoadPageFile(const std::string& kernelPath) override {
    return onLoadPage ? onLoadPage(kernelPath) : false;
  }
  void ReloadPage() override {
    if (onReloadPage) onReloadPage();
  }

  TText onLine, onPrint, onWarning, onBox, onStatus, onMessage;
  bool debuggerStopped = false;
  std::function<void()> onStartAutomaticExecution, onReloadPage;
  std::function<bool()> startUpCompleted;
  std::function<bool(const std::string&)> onLoadPage;
  std::function<void(int32_t, int32_t)> onMoveCursor;
  std::function<void(bool)> onShowCursor;
  std::function<bool(int32_t*, int32_t*)> onCursorPosition;

 private:
  void Route(const TText& routine, std::string_view text) {
    if (routine) {
      routine(text);
    } else {
      ConsoleLine(text);
    }
  }
};

}  // namespace lumov

namespace lumov {

// The test host a fixture sets up, installed by UseTestHost until
// ResetTestHost puts back the headless host and forgets what was set.
inline TTestHost& TestHost() {
  static TTestHost host;
  return host;
}
inline TTestHost& UseTestHost() {
  SetKernelHost(&TestHost());
  return TestHost();
}
inline void ResetTestHost() {
  TestHost() = TTestHost();
  SetKernelHost(nullptr);
}

}  // namespace lumov
