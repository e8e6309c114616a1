// Conversion between kernel text (code page 932) and UTF-8 at the edges.
#include "platform/core/text_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumov {
namespace {

const std::string kStarCp932 = "\x81\x9A";
const std::string kStarUtf8 = "\xE2\x98\x85";
const std::string kEmojiUtf8 = "\xF0\x9F\x98\x80";

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(TextCodec, LenientConversionsReplaceWhatDoesNotConvert) {
  struct TCase {
    bool toUtf8;
    std::string in, out;
  };
  const std::vector<TCase> cases = {
      {true, "", ""},
      {true, "plain\r\n", "plain\r\n"},
      {true, kStarCp932 + "a", kStarUtf8 + "a"},
      {true, "a\x82", "a?"},                             // a lead byte cut off at the end
      {true, "a\x82 " + kStarCp932, "a? " + kStarUtf8},  // a lead byte without its trail
      // Longer than the conversion buffer, so it is filled several times.
      {true, Repeat(kStarCp932, 1500), Repeat(kStarUtf8, 1500)},
      {false, kStarUtf8 + "b", kStarCp932 + "b"},
      // A character the code page lacks: each of its bytes becomes a '?'.
      {false, "x" + kEmojiUtf8 + "y", "x????y"},
      {false, "x\xFFy", "x?y"},  // not UTF-8 at all
      {false, Repeat(kStarUtf8, 1500) + kEmojiUtf8 + "z", Repeat(kStarCp932, 1500) + "????z"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(c.toUtf8 ? Cp932ToUtf8(c.in) : Utf8ToCp932(c.in), c.out) << c.in.substr(0, 40);
  }
}

TEST(TextCodec, StrictConversionStopsAtTheFirstCharacterTheCodePageLacks) {
  struct TCase {
    std::string utf8, cp932;
    size_t offset;
  };
  const std::vector<TCase> cases = {
      {"", "", std::string::npos},
      {kStarUtf8 + "ok", kStarCp932 + "ok", std::string::npos},
      {"ab" + kEmojiUtf8 + "c", "ab", 2},
      {kEmojiUtf8, "", 0},
      // The failure lies past the first fill of the conversion buffer.
      {Repeat(kStarUtf8, 1500) + kEmojiUtf8, Repeat(kStarCp932, 1500), 4500},
      {Repeat(kStarUtf8, 1500), Repeat(kStarCp932, 1500), std::string::npos},
  };
  for (const TCase& c : cases) {
    std::string cp932 = "stale";
    EXPECT_EQ(Utf8ToCp932Strict(c.utf8, cp932), c.offset) << c.utf8.substr(0, 40);
    EXPECT_EQ(cp932, c.cp932) << c.utf8.substr(0, 40);
  }
}

}  // namespace
}  // namespace lumov
