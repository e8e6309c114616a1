// The kernel window — shown while the system starts and again after a script
// error — and the commands that open an existing page file or create a new
// one. This host keeps the kernel window on the console: showing it prints
// "Now Loading.....", and its timer steps hand control to the program once
// 2000 ms have passed and start-up has completed.
//
// What lies in other parts of the program comes through the kernel host: the
// debugger (stopped? / switch on automatic execution), the page loader
// (LoadPage, ReloadPage) and the file dialog.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumov {

void ShowKernelWindow();
bool KernelWindowVisible();
// One step of the window's 100 ms timer (also run by every error output of
// the console). Answers the progress bar's length in thousandths of the
// picture's width while the first 2000 ms run.
int32_t KernelWindowTimerStep();
const std::string& KernelWindowCaption();
// Marks the window as closing (the main window's resize handling asks).
void CloseKernelWindow();
bool KernelWindowClosing();

// The page given on the command line, opened (and forgotten) by the next
// OpenPageCommand.
void SetCommandLinePage(std::string_view kernelPath);
// The eight lines a new page file is made of.
bool CreateEmptyPageFile(std::string_view kernelPath);
void OpenPageCommand();
void NewPageCommand();

}  // namespace lumov
