// The kernel fingerprint: the fingerprint of every file the tree read at boot
// names, as TPageFileEnum::Fingerprint gives it. Reading and mixing every
// byte of the kernel library was a good part of each start, so the
// fingerprints of single files are remembered in the Temp folder below the
// home folder, each with its file's stamp (TFileStamp), and taken again only
// while the file still has that stamp. A file changed within the last
// seconds is not remembered (its stamp could still change within the same
// clock tick); a missing, unreadable or damaged memo file only means that
// every file is read again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumov {

// Files changed less than this long ago are read every time.
inline constexpr int64_t kFingerprintSettleNanos = 4'000'000'000;

// The sum of the files' fingerprints (wrapping at 32 bits). An empty home
// keeps no memo. settleNanos is for tests.
int32_t KernelFilesFingerprint(const std::vector<std::string>& files, std::string_view home,
                               int64_t settleNanos = kFingerprintSettleNanos);

// The memo file below a home folder.
std::string FingerprintMemoPath(std::string_view home);

}  // namespace lumov
