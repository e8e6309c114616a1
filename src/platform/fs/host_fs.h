// The kernel's only door to the host file system.
//
// Kernel paths are Windows-form kernel text (code page 932 bytes, "\" between
// components; "/" is taken as a separator too). A kernel path "\home\a\game"
// is the host path "/home/a/game"; a relative kernel path is relative to the
// working folder. Drive-letter paths ("C:\x") name nothing on this host.
//
// Each component is looked up exactly first; when that name does not exist,
// the folder's entries are searched ignoring ASCII case (games written on
// Windows mix "Kernel\" and "kernel\" freely). A small cache of folder listings
// keeps this cheap; it is checked against the folder's change stamp on every
// use, dropped for folders this module writes into, and read again when a name
// is missing from a folder that changed shortly before it was listed. The
// folder part of an absolute path is resolved once and remembered while the
// folders it relied on keep their change stamps (host_folder_cache.h), so a
// file below a known folder costs one lookup of its own name.
//
// Names given back (listings, KernelPathFromHost) are kernel text again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/file_text.h"

namespace lumov {

// The host path (UTF-8) a kernel path names, resolved as described above.
// Components that do not exist are kept as written. Empty for a drive-letter
// path or an empty one.
std::string HostPathFor(std::string_view kernelPath);

// The host path of a kernel path as kernel text, for messages a person reads
// ("\home\a\Ship.lumov" gives "/home/a/Ship.lumov"); a path that names
// nothing on this host (a drive letter) is kept as it is.
std::string HostPathText(std::string_view kernelPath);

// The kernel path of a host path: "/home/a" gives "\home\a".
std::string KernelPathFromHost(std::string_view hostPath);

// Reads a whole file that must be a regular file (a FIFO or device is refused
// without waiting on it) of at most limit bytes.
enum class TRegularRead { kOk, kMissing, kNotRegular, kTooLarge, kReadError };
inline constexpr uint64_t kKernelFileLimit = 1ull << 30;
TRegularRead ReadRegularFile(std::string_view kernelPath, uint64_t limit, std::string& out);

bool FileExists(std::string_view kernelPath);       // a file (not a folder)
bool DirectoryExists(std::string_view kernelPath);  // a folder

// The last-modification time in the DOS date-and-time form (local time; date
// in the high 16 bits, time with two-second steps in the low 16), or -1 when
// the file does not exist.
int32_t FileAge(std::string_view kernelPath);

// The last-modification time in nanoseconds since the epoch, or -1.
int64_t FileModifiedNanos(std::string_view kernelPath);

// What identifies a file's contents without reading them: every write
// changes the status-change time, which no program can set back.
struct TFileStamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
  int64_t modifiedNanos = 0;
  int64_t changedNanos = 0;  // the last status change (ctime)
  bool operator==(const TFileStamp&) const = default;
};
// The stamp of a regular file (links followed); false for anything else.
bool RegularFileStamp(std::string_view kernelPath, TFileStamp& out);
// The host's wall clock in nanoseconds since the epoch, the clock file
// times are given in.
int64_t WallClockNanos();

std::optional<std::string> ReadFileBytes(std::string_view kernelPath);

// The file as text lines joined with CR LF after every line, the last one
// included. A line ends at LF; a CR right before the LF belongs to the line end.
// A UTF-8 file is converted to kernel text (platform/core/file_text.h); when it
// holds a character the kernel's code page lacks, the answer is nullopt and
// *error (when given) tells where.
std::optional<std::string> ReadTextLines(std::string_view kernelPath,
                                         TFileTextError* error = nullptr);

// Creates or replaces the file. False when it cannot be written.
bool WriteFileBytes(std::string_view kernelPath, std::string_view bytes);
// Writes the bytes beside the file and renames them into its place, so that a
// reader sees the old file or the whole new one, never half of it.
bool ReplaceFileBytes(std::string_view kernelPath, std::string_view bytes);
// Writes each line followed by CR LF.
bool WriteTextLines(std::string_view kernelPath, const std::vector<std::string>& lines);

// Creates the folder and any missing parent folders; true when it exists after.
bool MakeDirectories(std::string_view kernelPath);
bool DeleteHostFile(std::string_view kernelPath);
bool RenameHostFile(std::string_view fromKernelPath, std::string_view toKernelPath);

// The names of the files (not folders) in the pattern's folder that match its
// last component, where "*" stands for any run of characters and "?" for one,
// compared ignoring ASCII case. Sorted by name.
std::vector<std::string> ListFiles(std::string_view kernelPattern);
// The names of the sub-folders of a folder, without "." and "..". Sorted.
std::vector<std::string> ListDirectories(std::string_view kernelDir);

// Forgets every cached folder listing and every folder resolved before.
void ClearDirectoryCache();

}  // namespace lumov
