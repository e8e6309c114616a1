// Reading a file that a game names for its media: sound effects, music, MIDI
// files, pattern images and panel bitmaps.
//
// The file must lie below one of the game's folders (the current page's
// folder, its project's folder, the resource base folder, or the home folder
// that holds the kernel's own media); it is opened through the confined walk
// from that folder, so a symbolic link never leads out of it, and only a
// regular file is read: a FIFO or device is refused without waiting on it.
// At most kGameMediaLimit bytes are read, so a huge or endless file cannot
// exhaust memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumov {

inline constexpr uint64_t kGameMediaLimit = 256ull << 20;

enum class TMediaReadStatus {
  kOk,
  kMissing,     // no such file (also: an empty name)
  kOutside,     // the path lies below none of the game's folders
  kNotRegular,  // a folder, FIFO, device, socket or symbolic link
  kTooLarge,    // larger than kGameMediaLimit
  kReadError,
};

struct TMediaRead {
  TMediaReadStatus status = TMediaReadStatus::kMissing;
  std::string bytes;
  // For every status but kOk and kMissing: one line naming the file and what
  // is wrong with it.
  std::string problem;
};

// kernelPath is an absolute kernel path.
TMediaRead ReadGameMedia(std::string_view kernelPath);
// The bytes when the file was read; otherwise nullopt, after printing the
// problem (if any) on the console.
std::optional<std::string> ReadGameMediaOrWarn(std::string_view kernelPath);

// Whether a file of that name is there (of any kind but a folder, links
// included): what ReadGameMedia then reads, or names as the problem.
bool GameMediaNamed(std::string_view kernelPath);

// The folder of the current project file (set when a project opens).
void SetCurrentProjectFolder(std::string_view kernelPath);

}  // namespace lumov
