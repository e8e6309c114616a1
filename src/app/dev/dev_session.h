// What lumov-dev's compile and run commands share: the --home option, booting
// the kernel library when the home folder has one, and adding class files.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumov {

class TRTTI;
class TResource;
class TResourceList;

class TDevSession {
 public:
  TDevSession();
  ~TDevSession();

  // argv[0] is the command; takes --home DIR and -v (--verbose), fills files
  // with the remaining arguments.
  bool ParseArguments(int argc, char** argv, std::vector<std::string>& files);
  // -v was given: boot and progress lines go to standard error.
  bool Verbose() const { return verbose_; }
  // Boots Kernel/resource.lumovres below the home folder when it exists, else
  // a bare tree (usrglobal and classes) for sources that extend nothing.
  bool Boot();
  // A class named after the file's base name, its src the file, added to the
  // session's own class list below the root; nullptr (with a message) when
  // the file cannot be read.
  TRTTI* AddClassFile(const std::string& hostPath);
  // Compiles the classes added, as the player compiles a page's classes: the
  // rest of the tree was initialized by the boot and is not touched again.
  // Raises as Initialize does.
  void InitializeClasses();
  std::optional<std::string> ReadSource(const std::string& hostPath);

 private:
  std::string home_;
  bool verbose_ = false;
  std::unique_ptr<TResource> bareRoot_;
  TResourceList* classes_ = nullptr;  // owned by the tree
};

}  // namespace lumov
