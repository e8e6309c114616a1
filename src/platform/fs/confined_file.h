// Files that script code reaches, kept inside one folder.
//
// A confined folder is named by a kernel path; the names below it are given
// as separate components (kernel text, one name each). Every operation opens
// the folder and then each component relative to the one before, never
// following a symbolic link and never accepting "..", "." or a component that
// holds a separator or a zero byte; so no name, however it is spelt, leads out
// of the folder. A component is looked up exactly first and then ignoring
// ASCII case, like every kernel path. Only regular files are opened; a FIFO or
// device is refused without waiting on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumov {

// A file written beside the one it replaces (TConfinedOpen::kReplace): the
// folder it lies in, its own name and the name it takes when it is closed.
struct TPendingReplace {
  int dirFd = -1;
  std::string hostDir;  // for the listing cache
  std::string partName;
  std::string targetName;
  ~TPendingReplace();
};

// An open regular file; closed when destroyed.
class THostFile {
 public:
  explicit THostFile(int fd) : fd_(fd) {}
  THostFile(int fd, std::unique_ptr<TPendingReplace> replace)
      : fd_(fd), replace_(std::move(replace)) {}
  // A replacing file that was never closed is abandoned: the file it was to
  // replace stays as it was.
  ~THostFile();
  THostFile(const THostFile&) = delete;
  THostFile& operator=(const THostFile&) = delete;

  // Up to n bytes; 0 at end of file, -1 on a read error.
  int64_t Read(void* buffer, size_t n);
  // All n bytes, or false.
  bool Write(const void* data, size_t n);
  // Empties the file and moves to its start.
  bool Truncate();
  // Moves to the start of the file.
  bool Rewind();
  // Closes the file; false when the system reports a failure (lost data).
  // A replacing file is flushed to the disk and then renamed over its target;
  // when anything of that fails the target keeps its old contents.
  bool Close();
  // The file's size in bytes, or -1.
  int64_t Size() const;
  // The rest of the file into out; false on a read error. A file that grows
  // past limit bytes while it is read stops there and answers false too.
  bool ReadAll(std::string& out, uint64_t limit);

 private:
  int fd_;
  std::unique_ptr<TPendingReplace> replace_;
  bool writeFailed_ = false;  // a replacing file that lost bytes replaces nothing
};

enum class TConfinedOpen {
  kRead,       // an existing file, for reading
  kReadWrite,  // an existing file, for reading and writing
  kCreate,     // creates the file or empties it, for writing
  // For writing a new version of the file: the bytes go to a file of its own
  // beside it, which replaces it only when closed (THostFile::Close), so a
  // crash or a full disk leaves the old file or the whole new one.
  kReplace,
};

struct TConfinedFolder {
  std::string kernelPath;  // the folder every name lies below
  // When false, the folder itself must not be a symbolic link either.
  bool followFolderLink = true;
};

// nullptr when a component is unacceptable, the path leaves the folder, the
// file is missing (not for kCreate), is no regular file, or cannot be opened.
std::unique_ptr<THostFile> OpenConfined(const TConfinedFolder& folder,
                                        const std::vector<std::string>& components,
                                        TConfinedOpen mode);
// What a name below the folder is, without opening it.
enum class TConfinedEntry {
  kMissing,  // nothing of that name (or a component is unacceptable)
  kRegular,  // a regular file
  kFolder,   // a folder
  kOther,    // a FIFO, device, socket or symbolic link
};
TConfinedEntry ConfinedEntryKind(const TConfinedFolder& folder,
                                 const std::vector<std::string>& components);
// A regular file (a symbolic link counts as none).
bool ConfinedFileExists(const TConfinedFolder& folder, const std::vector<std::string>& components);
// Deletes a regular file.
bool DeleteConfined(const TConfinedFolder& folder, const std::vector<std::string>& components);
// Moves a regular file to a name in the same folder that is not taken yet.
bool RenameConfined(const TConfinedFolder& folder, std::string_view fromName,
                    std::string_view toName);

}  // namespace lumov
