// Notices files that were written: each watched file's folder is watched
// (editors often save by writing a new file and renaming it over the old
// one), and a file counts as changed when a writer closed it or a file was
// renamed onto its name.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace lumov {

class TFileWatcher {
 public:
  virtual ~TFileWatcher() = default;
  // Adds a file (host path); false when its folder cannot be watched.
  virtual bool Watch(const std::string& hostPath) = 0;
  // Forgets every file.
  virtual void Clear() = 0;
  // The watched files changed since the last call, each once, in the order
  // first seen; never waits.
  virtual std::vector<std::string> Changed() = 0;
};

// Nothing with the reason when the system refuses a watch.
std::unique_ptr<TFileWatcher> CreateFileWatcher(std::string& error);

}  // namespace lumov
