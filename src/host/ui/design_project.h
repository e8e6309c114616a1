// The project commands of the page editor: a new project (the files
// `lumov-dev new` makes), a new page added to the project, the project's page
// list and its start page, and deploy (a folder a player can run, and the
// web export beside it).
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace lumov {

class TDesignSession;

// The files of a new project (name, bytes) for a title; the program
// installs what `lumov-dev new` writes.
using TNewProjectFiles =
    std::function<std::vector<std::pair<std::string, std::string>>(const std::string& title)>;
void SetNewProjectFiles(TNewProjectFiles files);

// Makes a new project in folder (a kernel path; missing or empty) and opens
// its page for design.
bool NewProject(TDesignSession& session, const std::string& folder, std::string& error);
// A new empty page NAME.cmml in the project's folder, listed in its project
// file, opened for design.
bool AddNewPage(TDesignSession& session, const std::string& name, std::string& error);

struct TProjectPage {
  std::string name;  // the entry's name ($page_title)
  std::string file;  // kernel path
  bool start = false;
};
std::vector<TProjectPage> ProjectPages();
// The page entry becomes the project's start page (mainPage), in memory and
// in the project file.
bool SetStartPage(const std::string& entry, std::string& error);

// Deploys the open project into the folder beside it named after it with
// "-deploy": the player, its kernel library and the game as Usr (so that the
// player there starts it), and, when lumov-dev is beside the player, its web
// export in the folder web. Answers what was made, or the reason it failed.
bool DeployProject(std::string& report);

}  // namespace lumov
