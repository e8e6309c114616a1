/*
 * Carries out the editor's project commands on files, the project manager and the design session.
 * Commands check what they need first and answer false with a text for the user when a step fails.
 * Making a project or a page ends in the session, which opens the new page for design. Most paths
 * here are kernel paths; DeployProject turns to host paths, because it copies files and starts a
 * program outside the kernel's view.
 */
#include "host/ui/design_project.h"

#include <cctype>

#include "host/ui/design_session.h"
#include "pages/page_state.h"
#include "pages/project_file_edits.h"
#include "pages/project_manager.h"
#include "platform/core/executable_folder.h"
#include "platform/core/text_codec.h"
#include "platform/fs/folder_copy.h"
#include "platform/fs/host_fs.h"
#include "platform/shell/program_run.h"
#include "resources/tree/resource.h"
#include "resources/tree/resource_paths.h"

namespace lumov {
namespace {

// Empty until SetNewProjectFiles is called; NewProject refuses to work while it is.
TNewProjectFiles newProjectFiles;

// Takes 1 to 64 bytes. The name becomes part of a file name and of an entry name, so dots,
// backslashes and quotes are refused. The loop reads unsigned char because isalnum is undefined
// for negative values.
bool PlainName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (unsigned char c : name) {
    if (!std::isalnum(c) && c != '_' && c != '-') return false;
  }
  return true;
}

std::string ProjectFolder() {
  const std::string& project = PrjManager().ProjectFile();
  return project.empty() ? std::string() : ParentDir(project);
}

}  // namespace

void SetNewProjectFiles(TNewProjectFiles files) {
  newProjectFiles = std::move(files);
}

bool NewProject(TDesignSession& session, const std::string& folder, std::string& error) {
  if (!newProjectFiles) {
    error = "this program cannot make projects";
    return false;
  }
  if (FileExists(folder) || (DirectoryExists(folder) && (!ListFiles(folder + "\\*").empty() ||
                                                         !ListDirectories(folder).empty()))) {
    error = HostPathText(folder) + " is not an empty folder";
    return false;
  }
  if (!MakeDirectories(folder)) {
    error = HostPathText(folder) + " cannot be made";
    return false;
  }
  // The last part of the path: d:\games\demo gives demo. Without a backslash, npos + 1 wraps to 0
  // and the whole text is the title.
  std::string title = folder.substr(folder.find_last_of('\\') + 1);
  std::string page;
  for (const auto& [name, bytes] : newProjectFiles(title)) {
    std::string file = folder + "\\" + name;
    if (!WriteFileBytes(file, bytes)) {
      error = HostPathText(file) + " cannot be written";
      return false;
    }
    // The first .cmml file in the order given is the page to open.
    if (page.empty() && name.size() > 5 && name.substr(name.size() - 5) == ".cmml") page = file;
  }
  ClearDirectoryCache();
  // An unsaved page is saved first; if that fails the session stays on it, and the new project
  // stands all the same.
  if (!page.empty()) session.OpenForDesign(page);
  return true;
}

bool AddNewPage(TDesignSession& session, const std::string& name, std::string& error) {
  std::string folder = ProjectFolder();
  if (folder.empty()) {
    error = "no project is open";
    return false;
  }
  if (!PlainName(name)) {
    error = "a page's name has letters, digits, _ and - only";
    return false;
  }
  std::string file = folder + "\\" + name + ".cmml";
  if (!WriteNewPage(file, error)) return false;
  // The page file is written before its entry, so a failed write adds no entry. The name map gives
  // the entry $page_map for map.cmml.
  if (!AddProjectPage(PrjManager().ProjectFile(), "$page_" + name, name + ".cmml", error)) {
    return false;
  }
  ClearDirectoryCache();
  session.OpenForDesign(file);
  PrjManager().RefreshPages(file);
  PrjManager().FindCurrentPageName();
  return true;
}

std::vector<TProjectPage> ProjectPages() {
  std::vector<TProjectPage> pages;
  const std::string& project = PrjManager().ProjectFile();
  if (project.empty()) return pages;
  // The file's own entries: the start page names one of them.
  std::string start = ProjectFileParam(project, "mainPage");
  for (const auto& [name, src] : ProjectFilePages(project)) {
    pages.push_back({name, ResolvePath(src, ParentDir(project)), name == start});
  }
  // Without a mainPage the first entry counts as the start. A mainPage that matches no entry marks
  // none.
  if (start.empty() && !pages.empty()) pages.front().start = true;
  return pages;
}

bool SetStartPage(const std::string& entry, std::string& error) {
  const std::string& project = PrjManager().ProjectFile();
  if (project.empty()) {
    error = "no project is open";
    return false;
  }
  // The file comes first: if it cannot be changed, the value in memory stays as it was.
  if (!SetProjectStartPage(project, entry, error)) return false;
  PrjManager().SetParam("mainPage", entry);
  return true;
}

bool DeployProject(std::string& report) {
  std::string folder = ProjectFolder();
  if (folder.empty()) {
    report = "no project is open";
    return false;
  }
  const std::string game = HostPathFor(folder);
  const std::string out = game + "-deploy";
  const std::string home = ExecutableFolder();
  std::string error;
  // The chain stops at the first copy that fails, so error tells of that one.
  if (!CopyOneFile(home + "/lumov", out + "/lumov", error) ||
      !CopyFolder(home + "/Kernel", out + "/Kernel", error) ||
      !CopyFolder(game, out + "/Usr", error, "files")) {
    report = error;
    return false;
  }
  report = "Deployed " + out + " (run ./lumov there)";
  const std::string dev = home + "/lumov-dev";
  // FileExists wants a kernel path, hence the way back from the host path. The web export is an
  // extra: its failure changes the report, not the result.
  if (FileExists(KernelPathFromHost(dev))) {
    int status = RunProgramAndWait(dev, {"export-web", game, out + "/web"});
    report += status == 0 ? "; the web export is in " + out + "/web"
                          : "; the web export could not be made (lumov-dev export-web " + game +
                                " " + out + "/web tells why)";
  }
  return true;
}

}  // namespace lumov
