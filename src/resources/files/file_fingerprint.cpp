#include "resources/files/file_fingerprint.h"

#include "platform/fs/host_fs.h"
#include "resources/tree/resource_paths.h"
#include "runtime/lib/random_generator.h"

namespace lumov {

namespace {

// The generator's multiplier raised to the powers 0 ... 4 (mod 2^32): k steps
// of the generator from a state are one multiplication by the k-th power,
// masked, since the mask only drops bits the products above it never reach.
constexpr uint32_t MultiplierPower(int k) {
  uint32_t p = 1;
  for (int i = 0; i < k; ++i) p *= kRandomMultiplier;
  return p;
}
constexpr uint32_t kMultiplierPowers[5] = {MultiplierPower(0), MultiplierPower(1),
                                           MultiplierPower(2), MultiplierPower(3),
                                           MultiplierPower(4)};

}  // namespace

// Every byte seeds a generator of the script runtime's kind (a private one:
// scripts' random numbers are not disturbed) from the byte and its position,
// draws one to four further numbers, and the last one drawn is folded into
// the running value, which is rotated between bytes so that the order of the
// bytes counts as well as their values. The further draws are taken as one
// multiplication by a power of the multiplier (the file is read at every
// start, so the loop is kept short).
int32_t BytesFingerprint(std::string_view bytes) {
  TRandomGenerator generator;
  uint32_t sum = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    uint32_t byte = static_cast<uint8_t>(bytes[i]);
    uint32_t position = static_cast<uint32_t>(i);
    generator.Seed(static_cast<int32_t>((position * 257u) ^ (byte << 16) ^ (position >> 16)));
    const uint32_t first = generator.Draw();
    const uint32_t draws = 1 + (first & 3u);
    const uint32_t drawn = (first * kMultiplierPowers[draws]) & kRandomDrawMask;
    sum = ((sum << 5) | (sum >> 27)) + (drawn ^ byte);
  }
  return static_cast<int32_t>(sum);
}

int32_t FileFingerprint(std::string_view kernelPath) {
  size_t dot = kernelPath.rfind('.');
  if (dot != std::string_view::npos && kernelPath.substr(dot) == ".dll") return 0;
  std::optional<std::string> bytes = ReadFileBytes(kernelPath);
  return bytes ? BytesFingerprint(*bytes) : 0;
}

void TPageFileEnum::Visit(TResource* resource) {
  const std::string& src = resource->Src();
  if (src.empty()) return;
  if (seen_.insert(PathKey(src)).second) files_.push_back(src);
}

int32_t TPageFileEnum::Fingerprint() const {
  uint32_t sum = 0;
  for (const std::string& f : files_) sum += static_cast<uint32_t>(FileFingerprint(f));
  return static_cast<int32_t>(sum);
}

}  // namespace lumov
