// The web player's files come from a package and are never edited while the
// game runs, so there is nothing to watch.
#include "platform/watch/file_watcher.h"

namespace lumov {

std::unique_ptr<TFileWatcher> CreateFileWatcher(std::string& error) {
  error = "watching edited classes is not available in the web player";
  return nullptr;
}

}  // namespace lumov
