/*
 * Holds the file fingerprint to fixed values and to a plain reference version of the same rule, so
 * that a faster BytesFingerprint cannot change its answers unnoticed.
 */
#include "resources/files/file_fingerprint.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/lib/random_generator.h"

namespace lumov {
namespace {

// The rule drawn step by step, as a page's stored fingerprint was made.
int32_t StepByStep(std::string_view bytes) {
  TRandomGenerator generator;
  uint32_t sum = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    uint32_t byte = static_cast<uint8_t>(bytes[i]);
    uint32_t position = static_cast<uint32_t>(i);
    generator.Seed(static_cast<int32_t>((position * 257u) ^ (byte << 16) ^ (position >> 16)));
    // The low two bits of the first draw choose one to four further draws, and only the last of
    // them is used.
    uint32_t draws = 1 + (generator.Draw() & 3u);
    uint32_t drawn = 0;
    for (uint32_t k = 0; k < draws; ++k) drawn = generator.Draw();
    // Rotating the sum left by 5 before adding makes the order of the bytes count.
    sum = ((sum << 5) | (sum >> 27)) + (drawn ^ byte);
  }
  return static_cast<int32_t>(sum);
}

TEST(FileFingerprint, StoredFingerprintsKeepTheirValues) {
  std::string long_;  // past 65536 bytes the position's high half joins the seed
  for (int i = 0; i < 70000; ++i) long_ += static_cast<char>(i * 7 + 3);
  EXPECT_EQ(BytesFingerprint(""), 0);
  EXPECT_EQ(BytesFingerprint("Lumov"), 1057324263);
  EXPECT_EQ(BytesFingerprint(std::string(1, '\0')), 464123411);
  EXPECT_EQ(BytesFingerprint(long_), 918132879);
  // Covers each byte value once, including those that are negative as a signed char.
  std::string every;
  for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  for (const std::string& bytes : {every, every + every, std::string(300, '\xFF'), long_}) {
    EXPECT_EQ(BytesFingerprint(bytes), StepByStep(bytes)) << bytes.size();
  }
}

}  // namespace
}  // namespace lumov
