// Saving the page being edited back to its file. Every resource below `usr`
// writes its own lines (a generator first lets its object store its state
// with onSaveToGen), with three exceptions that keep the file what its
// author wrote: a list read through a link is written as that link, a
// declared global is written with its initial value (what the page starts
// with, not what the editor's scripts left in it), and the globals the
// loader declares for every page ($screenWidth, $screenHeight) are left out
// unless the file had them. The lines are then matched with the file's own
// (page_line_merge.h), so lines that say the same keep their bytes, and the
// file is written beside and renamed into place: a failed save leaves the
// old file whole.
#pragma once

#include <string>
#include <vector>

namespace lumov {

// The lines `usr` writes, as above; original: the text of the file the page
// came from (what the loader's own globals are judged by).
std::vector<std::string> PageSaveLines(const std::string& original);

// Saves `usr` to file (a kernel path). The lines are matched with the text
// of original (a kernel path; empty: file itself), and paths are written
// relative to the folder of file. False with a reason when there is no page
// or the file cannot be written.
bool SavePageTo(const std::string& file, std::string& error, const std::string& original = {});

// The bytes SavePageTo would write.
std::string PageSaveText(const std::string& file, const std::string& original = {});

}  // namespace lumov
