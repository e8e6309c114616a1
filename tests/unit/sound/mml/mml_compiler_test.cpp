// The music compiler: the bytes each command writes, and where mistakes are.
#include "sound/mml/mml_compiler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumov {
namespace {

// Bytes written as a list of numbers; len(N) is a length field.
std::string Bytes(std::initializer_list<int> bytes) {
  // The cast through uint8_t lets values from 128 to 255, such as 0xFD, go in as one byte each.
  // Anything wider loses its upper bits, so a number above 255 has to be split by the caller, as
  // Len does. Zero bytes are kept, because the string is built byte by byte and not from a C
  // string.
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(static_cast<uint8_t>(b)));
  return s;
}
// A length is two bytes, low byte first: 11025 is 0x2B11 and becomes 17, 43. The units must lie
// between 0 and 65535, since Bytes keeps just the low eight bits of the second value.
std::string Len(int units) {
  return Bytes({units & 0xFF, units >> 8});
}
// Every voice stream opens with the default volume.
const std::string kStart = Bytes({'d', kMmlDefaultVolume});
// Closes a voice that has no loop point; a voice with one ends in a jump instead.
const std::string kEndByte = Bytes({255});

// Compiles a text and answers the stream of voice A. It uses EXPECT and not ASSERT because an
// ASSERT can't leave a function that returns a value; after a failed compile the caller's
// comparison still runs, and the message gives the text and the position.
std::string VoiceA(const std::string& text) {
  TMmlSong song;
  TMmlError error;
  EXPECT_TRUE(CompileMml(text, song, error))
      << text << ": " << error.line << ":" << error.column << ": " << error.message;
  return song.voices[0];
}

// Lengths are rounded on the running time of the voice and not note by note. In "c4. c2.." the
// first note ends at 16537.5, rounded to 16538; the second ends at 55125, so it gets 55125 - 16538
// = 38587 although 38587.5 alone would round up. Rounding each note by itself would let voices
// drift apart.
TEST(MmlCompiler, CommandsWriteTheirBytes) {
  struct TCase {
    const char* text;
    std::string body;  // between the default volume and the end byte
  };
  // Note numbers are twelve per octave counted from o1 c = 0, so o8 b is 7 * 12 + 11 = 95.
  // Negative arguments are written as two's complement bytes: @d-3 gives 253.
  const std::vector<TCase> cases = {
      // o4 c is note 36, a quarter is one beat: 11025.
      {"A c", Bytes({36}) + Len(11025)},
      {"A o4 a", Bytes({45}) + Len(11025)},
      // Eighths of 5512.5 round so that two of them make a quarter exactly.
      {"A a8 a8", Bytes({45}) + Len(5513) + Bytes({45}) + Len(5512)},
      {"A c4. c2..", Bytes({36}) + Len(16538) + Bytes({36}) + Len(38587)},
      {"A l8 c c16", Bytes({36}) + Len(5513) + Bytes({36}) + Len(2756)},
      {"A l4. c", Bytes({36}) + Len(16538)},
      {"A c+ d- e# b-", Bytes({37}) + Len(11025) + Bytes({37}) + Len(11025) + Bytes({41}) +
                            Len(11025) + Bytes({46}) + Len(11025)},
      {"A >c <<c o8 b o1 c", Bytes({48}) + Len(11025) + Bytes({24}) + Len(11025) + Bytes({95}) +
                                 Len(11025) + Bytes({0}) + Len(11025)},
      {"A r2 r", Bytes({'c'}) + Len(22050) + Bytes({'c'}) + Len(11025)},
      // & and a length lengthens the note; & and a note ties the two.
      {"A c4&8&16", Bytes({36}) + Len(19294)},
      {"A c4 & d4", Bytes({36}) + Len(11025) + Bytes({'i', 38}) + Len(11025)},
      // Longer than one length field: tied notes, consecutive rests.
      {"A c1&1", Bytes({36}) + Len(65535) + Bytes({'i', 36}) + Len(22665)},
      {"A r1 r1", Bytes({'c'}) + Len(44100) + Bytes({'c'}) + Len(44100)},
      {"A c1&1&1 r", Bytes({36}) + Len(65535) + Bytes({'i', 36}) + Len(65535) + Bytes({'i', 36}) +
                         Len(1230) + Bytes({'c'}) + Len(11025)},
      {"A t150 v15 V200 v0", Bytes({'g', 150, 0, 'd', 120, 'd', 200, 'd', 0})},
      // The tempo takes two bytes, low byte first, up to 65535.
      {"A t300 t256 t65535", Bytes({'g', 44, 1, 'g', 0, 1, 'g', 255, 255})},
      {"A @3 @111 @e2 @s10 @d-3 @d+4 @l100 @o1 @o0",
       Bytes({'f', 3, 'f', 111, 'k', 2, 'e', 10, 'n', 253, 'n', 4, 'w', 100, 't', 1, 't', 0})},
      {"A @v20,40 @v-3,5,7 @v0", Bytes({'s', 1, 20, 40, 's', 1, 253, 5, 'v', 7, 's', 0, 0, 0})},
      {"A {c >c}4 {<g a}8", Bytes({'j', 36, 48}) + Len(11025) + Bytes({'j', 43, 45}) + Len(5513)},
      {"A c&{c e}", Bytes({36}) + Len(11025) + Bytes({'i', 'j', 36, 40}) + Len(11025)},
      {"A [c]3", Bytes({36}) + Len(11025) + Bytes({36}) + Len(11025) + Bytes({36}) + Len(11025)},
      {"A [[c8]2 d8]2", Bytes({36}) + Len(5513) + Bytes({36}) + Len(5512) + Bytes({38}) +
                            Len(5513) + Bytes({36}) + Len(5512) + Bytes({36}) + Len(5513) +
                            Bytes({38}) + Len(5512)},
      // Octave changes inside a repeat carry on as they are written out.
      {"A [c>]2", Bytes({36}) + Len(11025) + Bytes({48}) + Len(11025)},
      {"\xEF\xBB\xBF"
       "A c ; a comment \xE2\x98\x85",
       Bytes({36}) + Len(11025)},
      {"A c ! c | c",
       Bytes({36}) + Len(11025) + Bytes({'l', 36}) + Len(11025) + Bytes({36}) + Len(11025)},
  };
  for (const TCase& c : cases) {
    // The opening volume and the end byte are added here, so a text with a loop point L can't
    // stand in this table.
    EXPECT_EQ(VoiceA(c.text), kStart + c.body + kEndByte) << c.text;
  }
}

// The jump distance is a signed 32-bit number, low byte first, counted from the 'h' byte itself.
// The note after L takes three bytes, so -3 leads back to its first byte.
TEST(MmlCompiler, LoopPointEndsTheVoiceWithAJumpBack) {
  // d 80 | 36 len | L: 38 len | h -3
  EXPECT_EQ(VoiceA("A c L d"), kStart + Bytes({36}) + Len(11025) + Bytes({38}) + Len(11025) +
                                   Bytes({'h', 0xFD, 0xFF, 0xFF, 0xFF}));
  // With L before the first note the target is still behind the default volume, so the distance is
  // -3 and not -5.
  EXPECT_EQ(VoiceA("A L c"),
            kStart + Bytes({36}) + Len(11025) + Bytes({'h', 0xFD, 0xFF, 0xFF, 0xFF}));
}

TEST(MmlCompiler, VoicesLinesCommentsAndTables) {
  // The text mixes what the line reader has to cope with: a block comment that runs over a line
  // end, an empty line, a tab after the voice letter and a CR before the newline. Several lines
  // for one voice join up, so voice C collects c d e f while B gets d e.
  const std::string text =
      "; a song\n"
      "#envelope 2 15 14 13 12 11 10 9 8 7 6 5 4 3 2 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
      "C  c   ; voice C\n"
      "BC d /* both\n"
      "   voices */\n"
      "BC e\n"
      "\n"
      "C\tf\r\n";
  TMmlSong song;
  TMmlError error;
  ASSERT_TRUE(CompileMml(text, song, error)) << error.line << ":" << error.message;
  // A voice without a line stays wholly empty, without even the default volume or the end byte.
  EXPECT_TRUE(song.voices[0].empty());
  std::string table = Bytes({'r', 2, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
  // The 15 falling steps above and these 17 zeros make up the 32 steps of the table.
  table += std::string(17, '\0');
  // The tables open the lowest voice that plays.
  EXPECT_EQ(song.voices[1],
            table + kStart + Bytes({38}) + Len(11025) + Bytes({40}) + Len(11025) + kEndByte);
  EXPECT_EQ(song.voices[2], kStart + Bytes({36}) + Len(11025) + Bytes({38}) + Len(11025) +
                                Bytes({40}) + Len(11025) + Bytes({41}) + Len(11025) + kEndByte);
  for (int v = 3; v < kMmlVoiceCount; ++v) EXPECT_TRUE(song.voices[v].empty()) << v;

  // The file is four bytes of version, one byte of voice count, then for each voice a four-byte
  // length followed by its stream. Voice 0 is empty, so its length at offset 5 is followed
  // directly by the length of voice 1 at offset 9.
  const std::string file = VnlFileBytes(song);
  EXPECT_EQ(file.substr(0, 5), Bytes({0xB0, 0x04, 0, 0, 10}));  // version 1200, ten voices
  EXPECT_EQ(file.size(), 5 + 10 * 4 + song.voices[1].size() + song.voices[2].size());
  EXPECT_EQ(file.substr(5, 4), Bytes({0, 0, 0, 0}));
  // Writing the size as a single byte works while the stream is shorter than 256 bytes; here it is
  // 34 + 2 + 6 + 1 = 43.
  EXPECT_EQ(file.substr(9, 4), Bytes({static_cast<int>(song.voices[1].size()), 0, 0, 0}));
}

TEST(MmlCompiler, WaveAndSampleDirectives) {
  // The samples run from 0 to 31 * 8 = 248, so they fit in a byte but pass 127, which would show a
  // mix-up of signed and unsigned values.
  std::string wave = "#wave 5";
  for (int k = 0; k < 32; ++k) wave += " " + std::to_string(k * 8);
  TMmlSong song;
  TMmlError error;
  ASSERT_TRUE(CompileMml(wave + "\n#sample 96 \"drum.wav\"\nA c", song, error)) << error.message;
  std::string expected = Bytes({'q', 5});
  for (int k = 0; k < 32; ++k) expected.push_back(static_cast<char>(k * 8));
  // Appending the literal drops its terminator, so the 0 that ends the file name in the stream is
  // written explicitly before the slot number 96.
  expected += Bytes({'u'}) + "drum.wav" + Bytes({0, 96});
  EXPECT_EQ(song.voices[0], expected + kStart + Bytes({36}) + Len(11025) + kEndByte);
}

TEST(MmlCompiler, MistakesNameLineAndColumn) {
  struct TCase {
    const char* text;
    int line, column;
    const char* message;
  };
  // Lines and columns count from 1. A value out of range is reported at the number ("A v16" at
  // column 4), a missing one at the command ("A v" at column 3). The portamento limit comes from
  // the length field: a dotted whole is 66150 units, above 65535.
  std::vector<TCase> cases = {
      {"A c x", 1, 5, "unknown command 'x'"},
      {"A c\nB  o9", 2, 5, "o must be 1 to 8"},
      {"A v", 1, 3, "v needs a number"},
      {"A v16", 1, 4, "v must be 0 to 15"},
      {"A t0", 1, 4, "t must be 1 to 65535"},
      {"A c0", 1, 4, "a length must be 1 to 256"},
      {"A @e16", 1, 5, "@e must be 0 to 15"},
      {"A @q", 1, 3, "unknown command @q"},
      {"A @v5", 1, 3, "expected @v RATE,DEPTH"},
      {"A c [d [e]", 1, 5, "[ without its ]"},
      {"A c]", 1, 4, "] without its ["},
      {"A [c]0", 1, 3, "a repeat count must be 1 to 255"},
      {"X c", 1, 1, "a line begins with voice letters"},
      {"Ac", 1, 1, "a line begins with voice letters"},
      {"A o8 b+", 1, 6, "the note lies outside o1 c to o8 b"},
      {"A o1 <c", 1, 7, "the note lies outside"},
      {"A c L", 1, 5, "nothing plays after the loop point L"},
      {"A c L d L", 1, 9, "a voice has one loop point L"},
      {"A [L c]", 1, 4, "cannot stand inside [ ]"},
      {"A & c", 1, 3, "& stands after a note"},
      {"A {c}", 1, 5, "{ holds two notes"},
      {"A c1 {c d}1.", 1, 6, "a portamento lasts less than a dotted whole note"},
      {"A c\n  /* open", 2, 3, "unclosed /* comment"},
      {"; only a comment\n", 1, 1, "the song has no voice line"},
      {"#wave 96", 1, 7, "must be 0 to 95"},
      {"#wave 1 2 3\nA c", 1, 12, "#wave needs 32 numbers"},
      {"#sample 95 \"a.wav\"", 1, 9, "must be 96 to 111"},
      {"#sample 96 a.wav", 1, 2, "needs a file name in double quotes"},
      {"#tune 1", 1, 2, "unknown directive #tune"},
      {"A [[[[[[[[[[]255]255]255]255]255]255]255]255]255]255", 1, 3, "too much music"},
      {"A [[[[c]255]255]255]255", 1, 8, "is longer than"},
      {"A c \xE2\x98\x85", 1, 5, "commands are ASCII"},
      {"\xEF\xBB\xBF"
       "A c\nB x",
       2, 3, "unknown command 'x'"},
  };
  // Repeats nested deeper than a song needs are refused at the first '['
  // too many.
  const std::string deep = "A " + std::string(40, '[') + "c" + std::string(40, ']');
  // Two characters precede the brackets, so the 33rd '[' stands at column 35. The table keeps just
  // a pointer, which stays valid because deep is not changed and outlives the loop.
  cases.push_back({deep.c_str(), 1, 35, "repeats nest more than 32 deep"});
  for (const TCase& c : cases) {
    TMmlSong song;
    TMmlError error;
    ASSERT_FALSE(CompileMml(c.text, song, error)) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text << ": " << error.message;
    EXPECT_EQ(error.column, c.column) << c.text << ": " << error.message;
    // A search and not a comparison, so a case may give just the telling part of its message.
    EXPECT_NE(error.message.find(c.message), std::string::npos) << c.text << ": " << error.message;
    // A mistake discards the voices that were already good: in the second case voice A is correct
    // and must still come back empty.
    for (const std::string& v : song.voices) EXPECT_TRUE(v.empty()) << c.text;
  }
}

}  // namespace
}  // namespace lumov
