// Pages: loading a page file as `usr` (opening its project when it lies in
// another folder, merging and compiling its classes, loading its patterns),
// starting it in run or design mode on a new Boot object, stopping it
// (draw list, root process, a full collection), and carrying out the page
// switch that scripts request.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pages/page_state.h"
#include "pages/program_stop.h"

namespace lumov {

// Loads the page; answers whether its patterns were initialized. A missing
// file shows FILE + " does not exist." and changes nothing. Errors of the
// class compilation propagate.
bool LoadPage(std::string_view file);
// LoadPage, then the root process on a new Boot object's execute. Errors are
// reported; the page then stays stopped.
void RunPage(std::string_view file);
// The loaded page's root process on a new Boot object's design.
void DesignPage();
// RunPage of the src of `usr`, when there is one.
void ReloadPage();

// The frame loop calls this after each frame: carries out a requested page
// switch; answers whether there was one.
bool PerformPendingPage();
// Opens a page as the host's open command does: loads it and starts it in
// run mode (or design mode). Answers whether a root process runs afterwards.
bool OpenPageFile(const std::string& kernelPath, bool designMode);

// getPageHashCode: the fingerprint of the current page file; 0 when there is
// none.
int32_t PageHashCode();

// Installs what pages need below the host: the generator resource kind, the
// page fingerprint for getPageHashCode, and the resource tree as the roots of
// the collector. Idempotent.
void InstallPageServices();

}  // namespace lumov
