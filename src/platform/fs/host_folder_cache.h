// Inside host_fs: the folders that absolute kernel paths name, resolved once
// per run. Start-up alone resolves the same few folders (the home folder,
// Kernel\classes\..., Temp) hundreds of times; walking each of them component
// by component every time cost most of its system calls.
//
// An entry maps a folder as written (components joined with "/", each spelt
// as the kernel path spells it) to the host folder the component walk found.
// It is only kept while it would still be found: for every component whose
// spelling was matched ignoring case, the folder that holds it is stamped
// (device, inode, change time), and a change of that folder drops the entry.
// A folder that disappears shows when a name below it is looked up (the
// caller then drops the entry and walks again). Folders changed within the
// last seconds are never stamped, so a change in the same clock tick cannot
// hide behind an equal stamp.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

namespace lumov::fs_detail {

// A folder whose listing a case-insensitive match relied on.
struct TFolderStamp {
  std::string hostDir;
  unsigned long long device = 0;
  unsigned long long inode = 0;
  long long changedSeconds = 0;
  long long changedNanos = 0;
};

// Stamps hostDir now; false when it is no folder or changed too recently to
// be trusted.
bool StampFolder(const std::string& hostDir, TFolderStamp& out);

// The host folder writtenDir resolved to, when it is known and every stamp
// still holds (an entry whose stamp fails is dropped); nullptr otherwise.
// The pointer is valid until the next call of this module.
const std::string* KnownFolder(const std::string& writtenDir);
void RememberFolder(const std::string& writtenDir, const std::string& hostDir,
                    std::vector<TFolderStamp> stamps);
void ForgetFolder(const std::string& writtenDir);
void ForgetAllFolders();

// What resolving a path learnt about its last component: its lstat, when the
// name existed as written or ignoring case was not needed.
struct THostLeaf {
  struct stat st {};
  bool statValid = false;
};
// HostPathFor, also answering the last component's lstat when one was taken
// (callers that need the file's status then need no second call).
std::string ResolveHostPath(std::string_view kernelPath, THostLeaf* leaf);

}  // namespace lumov::fs_detail
