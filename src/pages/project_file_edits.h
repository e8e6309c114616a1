// Small edits of a project's files that the page editor makes for its
// author: a new page file, a page added to the project's page list, the
// start page chosen. Each edit changes only the lines it is about (the rest
// of the file keeps its bytes and line ends) and writes the file beside and
// renames it into place.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace lumov {

// A new, empty page (classes, patterns, global and gen lists) at file, a
// kernel path; false with a reason when the file exists or cannot be made.
bool WriteNewPage(const std::string& file, std::string& error);

// Adds <page name="ENTRY" src="SRC"/> to the page list of the project file
// (made when the file has none); an entry of that name is left as it is.
bool AddProjectPage(const std::string& projectFile, const std::string& entry,
                    const std::string& src, std::string& error);

// The page entries of the project file's page list, name and src, in order.
std::vector<std::pair<std::string, std::string>> ProjectFilePages(const std::string& projectFile);
// The project file's parameter, empty when it has none.
std::string ProjectFileParam(const std::string& projectFile, const std::string& name);

// Sets the parameter mainPage of the project file to entry.
bool SetProjectStartPage(const std::string& projectFile, const std::string& entry,
                         std::string& error);

}  // namespace lumov
