// File fingerprints: a 32-bit number derived from every byte of a file and
// its position, and the collector of the file paths a subtree names. The
// project, the about box, the ranking natives and the construction program of
// a page (which stores its page's fingerprint and compares it at run time)
// all use the same rule.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "resources/tree/resource.h"

namespace lumov {

// The fingerprint of a byte block (the rule FileFingerprint applies).
int32_t BytesFingerprint(std::string_view bytes);
// 0 for a missing file and for a file whose extension is exactly ".dll".
int32_t FileFingerprint(std::string_view kernelPath);

// Gathers the distinct non-empty src paths of the resources it visits
// (compared ignoring case), in the order met.
class TPageFileEnum : public TResourceIterator {
 public:
  void Visit(TResource* resource) override;
  const std::vector<std::string>& Files() const { return files_; }
  // The sum of the files' fingerprints, wrapping at 32 bits.
  int32_t Fingerprint() const;

 private:
  std::vector<std::string> files_;
  std::unordered_set<std::string> seen_;  // PathKey of every file gathered
};

}  // namespace lumov
