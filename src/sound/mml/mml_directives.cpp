// The '#' lines of a song: tables shared by all voices.
//   #wave N  s0 s1 ... s31     waveform N (0..95): 32 samples 0..255, 128 the zero line
//   #envelope N  e0 ... e31    envelope N (0..15): 32 steps 0..15
//   #sample N "file.wav"       sampled tone N (96..111) from an 8-bit WAVE file
#include "sound/mml/mml_directives.h"

#include <cstdint>
#include <optional>
#include <string>

#include "sound/voice_commands.h"

namespace lumov {
namespace {

constexpr int kTableLength = 32;

// Reads one directive, starting just after its '#'. The text is never empty, because the splitter
// ends it with a blank; Here() needs that last character to name a place when the line stops
// short.
class TDirectiveReader : TMmlReader {
 public:
  explicit TDirectiveReader(const TMmlText& text) : TMmlReader(text) {}

  std::string Compile() {
    const TMmlChar start = Here();
    std::string word;
    while (Peek() >= 'a' && Peek() <= 'z') word.push_back(in_[pos_++].c);
    std::string out;
    if (word == "wave" || word == "envelope") {
      const bool wave = word == "wave";
      out.push_back(static_cast<char>(wave ? kCmdWaveform : kCmdEnvelopeTable));
      // The table number goes out as one byte, followed by 32 value bytes, so a waveform or
      // envelope directive makes 34 bytes in all.
      out.push_back(static_cast<char>(Number(wave ? 95 : 15, "#" + word + " N")));
      for (int k = 0; k < kTableLength; ++k) {
        out.push_back(static_cast<char>(Number(wave ? 255 : 15, "#" + word)));
      }
    } else if (word == "sample") {
      // The tone is read first but written last, behind the name and its closing zero byte.
      const int tone = Number(111, "#sample N", 96);
      out.push_back(static_cast<char>(kCmdSampledTone));
      out += QuotedName(start);
      out.push_back('\0');
      out.push_back(static_cast<char>(tone));
    } else {
      Fail(start, "unknown directive #" + word + " (#wave, #envelope, #sample)");
    }
    SkipBlanks();
    // A 33rd number after #wave ends up here, as the loop above takes exactly 32.
    if (pos_ < in_.size()) Fail(Here(), "unexpected text after the directive");
    return out;
  }

 private:
  void SkipBlanks() { SkipAnyOf(" \t,"); }

  int Number(int hi, const std::string& what, int lo = 0) {
    SkipBlanks();
    if (Peek() < '0' || Peek() > '9') {
      // A blank in `what` tells the two uses apart: "#wave N" asks for a number, "#wave" for 32
      // numbers.
      Fail(Here(),
           what + " needs " + (what.find(' ') == std::string::npos ? "32 numbers" : "a number"));
    }
    // Refers to the first digit and stays there while pos_ moves on, so a range error points at
    // the number's start.
    const TMmlChar& at = Here();
    int value = 0;
    while (Peek() >= '0' && Peek() <= '9') {
      // Once the value reaches 100000, further digits are passed over without being added. That
      // prevents overflow, and the value is still above every limit used here.
      if (value < 100000) value = value * 10 + (Peek() - '0');
      ++pos_;
    }
    if (value < lo || value > hi) {
      Fail(at,
           "a value of " + what + " must be " + std::to_string(lo) + " to " + std::to_string(hi));
    }
    return value;
  }

  std::string QuotedName(const TMmlChar& start) {
    SkipBlanks();
    if (Peek() != '"') Fail(start, "#sample N needs a file name in double quotes");
    const TMmlChar& open = Here();
    ++pos_;
    std::string name;
    while (pos_ < in_.size() && Peek() != '"') {
      // The zero byte ends the name in the stream, so one inside it would cut the name short and
      // shift the tone byte.
      if (Peek() == '\0') Fail(Here(), "a file name cannot hold a zero byte");
      name.push_back(in_[pos_++].c);
    }
    if (Peek() != '"') Fail(open, "the file name has no closing \"");
    ++pos_;
    if (name.empty()) Fail(open, "the file name is empty");
    return name;
  }
};

}  // namespace

std::string CompileMmlDirectives(const std::vector<TMmlText>& directives) {
  std::string out;
  // Source order is kept, so of two directives for the same table the later one also comes later
  // in the stream.
  for (const TMmlText& d : directives) out += TDirectiveReader(d).Compile();
  return out;
}

}  // namespace lumov
