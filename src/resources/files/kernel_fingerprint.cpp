/*
 * Adds up the fingerprints of a list of files while reading as few of them as possible. A memo
 * text from an earlier run is parsed into a map from path to stamp and fingerprint; a file whose
 * stamp still matches takes its number from there, and the others are read. The lines worth
 * keeping are gathered anew in the same pass and written back only if the text changed. ParseMemo
 * and PutLine must agree on the order of the fields.
 */
#include "resources/files/kernel_fingerprint.h"

#include <charconv>
#include <unordered_map>

#include "platform/fs/host_fs.h"
#include "resources/files/file_fingerprint.h"
#include "resources/files/kernel_files.h"
#include "resources/tree/resource_paths.h"

namespace lumov {
namespace {

// One line per file: fingerprint, device, inode, size, modification and
// status-change times, separated by tabs, then the kernel path to the end of
// the line.
constexpr std::string_view kMemoHeader = "lumov file fingerprints 1\n";
// 4 << 20 is 4,194,304 bytes; a memo that cannot be read within this limit counts as empty.
constexpr uint64_t kMemoLimit = 4u << 20;

struct TMemoEntry {
  TFileStamp stamp;
  int32_t fingerprint = 0;
};

// Takes one number up to the next tab and removes both from the line. The number must fill the
// whole field, so "12x" and an empty field fail, and the line is then left as it was.
template <class T>
bool Field(std::string_view& line, T& out) {
  size_t tab = line.find('\t');
  if (tab == std::string_view::npos) return false;
  auto [end, error] = std::from_chars(line.data(), line.data() + tab, out);
  if (error != std::errc() || end != line.data() + tab) return false;
  line.remove_prefix(tab + 1);
  return true;
}

std::unordered_map<std::string, TMemoEntry> ParseMemo(std::string_view text) {
  std::unordered_map<std::string, TMemoEntry> memo;
  // Text with another first line gives an empty map, so changing the header is enough to make old
  // memos unused.
  if (!text.starts_with(kMemoHeader)) return memo;
  text.remove_prefix(kMemoHeader.size());
  while (!text.empty()) {
    size_t end = text.find('\n');
    if (end == std::string_view::npos) break;  // a cut-off last line is dropped
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    TMemoEntry entry;
    TFileStamp& s = entry.stamp;
    // The path is what remains after six fields, so it may itself contain tabs. A line with a bad
    // field is skipped and the rest are still used.
    if (Field(line, entry.fingerprint) && Field(line, s.device) && Field(line, s.inode) &&
        Field(line, s.size) && Field(line, s.modifiedNanos) && Field(line, s.changedNanos) &&
        !line.empty()) {
      memo[std::string(line)] = entry;
    }
  }
  return memo;
}

void PutLine(std::string& out, const std::string& path, const TMemoEntry& e) {
  const TFileStamp& s = e.stamp;
  out += std::to_string(e.fingerprint) + '\t' + std::to_string(s.device) + '\t' +
         std::to_string(s.inode) + '\t' + std::to_string(s.size) + '\t' +
         std::to_string(s.modifiedNanos) + '\t' + std::to_string(s.changedNanos) + '\t' + path +
         '\n';
}

}  // namespace

std::string FingerprintMemoPath(std::string_view home) {
  return ResolvePath("f122_fingerprints", TempDir(home));
}

int32_t KernelFilesFingerprint(const std::vector<std::string>& files, std::string_view home,
                               int64_t settleNanos) {
  const std::string memoPath = home.empty() ? std::string() : FingerprintMemoPath(home);
  std::string memoText;
  if (!memoPath.empty() && ReadRegularFile(memoPath, kMemoLimit, memoText) != TRegularRead::kOk)
    memoText.clear();
  const std::unordered_map<std::string, TMemoEntry> memo = ParseMemo(memoText);

  // With a settle time of 4 s and the clock at 10 s, the bound is 6 s: a file changed at 5 s may
  // be remembered, one changed at 7 s may not.
  const int64_t settledBefore = WallClockNanos() - settleNanos;
  std::string kept(kMemoHeader);
  // Summed unsigned because overflow then wraps, while signed overflow would be undefined.
  uint32_t sum = 0;
  for (const std::string& file : files) {
    TMemoEntry entry;
    const bool stamped = RegularFileStamp(file, entry.stamp);
    auto it = stamped ? memo.find(file) : memo.end();
    if (it != memo.end() && it->second.stamp == entry.stamp) {
      entry.fingerprint = it->second.fingerprint;
    } else {
      entry.fingerprint = FileFingerprint(file);
      // Kept only when the file did not change while it was read and is
      // old enough for its stamp to show any later change.
      TFileStamp after;
      // The second stamp is taken after the bytes were read; if it differs from the first, the
      // fingerprint may belong to neither state. The number still counts in the sum, but no line
      // is kept for it.
      if (!stamped || !RegularFileStamp(file, after) || !(after == entry.stamp) ||
          entry.stamp.changedNanos >= settledBefore || entry.stamp.modifiedNanos >= settledBefore) {
        sum += static_cast<uint32_t>(entry.fingerprint);
        continue;
      }
    }
    sum += static_cast<uint32_t>(entry.fingerprint);
    // A line break in the path would split its memo line in two, so such a file is summed but read
    // again each time.
    if (file.find_first_of("\r\n") == std::string::npos) PutLine(kept, file, entry);
  }
  // Avoids creating the Temp folder and a memo holding just the header when there was no memo
  // before.
  const bool nothingToKeep = kept == kMemoHeader && memoText.empty();
  // Lines follow the order of files, so an unchanged list with unchanged stamps rebuilds the same
  // text and nothing is written. Files no longer in the list drop out.
  if (!memoPath.empty() && kept != memoText && !nothingToKeep) {
    MakeDirectories(TempDir(home));
    ReplaceFileBytes(memoPath, kept);  // a memo that cannot be written is only missed
  }
  return static_cast<int32_t>(sum);
}

}  // namespace lumov
