/*
 * Compiles one voice's command text in a single recursive pass that appends bytes to the stream as
 * it reads. ParseSequence reads one command at a time and hands it on; a repeat calls it again on
 * the same stretch of text, so the stream holds the repeated music itself and no repeat command.
 * Octave, default length, pending tie and elapsed time are shared by the methods and run on from
 * command to command, through repeats too. Compile puts a default volume in front and closes the
 * stream with a jump back to the loop point or an end byte.
 */
#include "sound/mml/mml_voice.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "sound/voice_commands.h"

namespace lumov {
namespace {

constexpr int kMaxLengthField = 65535;
constexpr int kNoteCount = 96;
// Work units (commands read) a voice may take, repeats written out: bounds
// the time nested empty repeats could take.
constexpr uint64_t kMaxWork = 20'000'000;

// Semitones of c d e f g a b above c.
int Semitone(char letter) {
  // Indexed from 'a', so a and b come first with 9 and 11: the octave begins at c, which puts them
  // at its top.
  static const int kSemitones[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  return kSemitones[letter - 'a'];
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

class TVoiceCompiler : TMmlReader {
 public:
  TVoiceCompiler(const TMmlText& text, char letter) : TMmlReader(text), letter_(letter) {}

  std::string Compile() {
    Byte(kCmdVolume);
    Byte(kMmlDefaultVolume);
    ParseSequence(nullptr);
    // Text of blanks and bars alone yields an empty stream; the volume bytes already written are
    // dropped. A lone octave or length command counts as content.
    if (commands_ == 0) return "";
    if (loopAt_) {
      if (!playsAfterLoop_) Fail(loopChar_, "nothing plays after the loop point L");
      // The offset counts from the jump's own command byte, as the interpreter adds it to the
      // position of that byte, so it is taken before the byte is written. With the loop point at
      // 10 and the jump at 50 it is -40, stored low byte first.
      const int64_t offset = static_cast<int64_t>(*loopAt_) - static_cast<int64_t>(out_.size());
      Byte(kCmdJump);
      for (int k = 0; k < 4; ++k)
        Byte(static_cast<uint8_t>(static_cast<uint32_t>(offset) >> 8 * k));
    } else {
      Byte(kCmdEnd);
    }
    return out_;
  }

 private:
  void SkipBlanks() { SkipAnyOf(" \t|"); }

  // The stream's bytes all pass through here, so the size limit also holds inside repeats.
  // Negative arguments are stored as two's complement: -1 becomes 0xFF.
  void Byte(int b) {
    if (out_.size() >= kMmlMaxVoiceBytes) {
      Fail(Here(), std::string("voice ") + letter_ + " is longer than " +
                       std::to_string(kMmlMaxVoiceBytes) + " bytes with its repeats written out");
    }
    out_.push_back(static_cast<char>(static_cast<uint8_t>(b)));
  }
  void Word(int w) {
    Byte(w & 0xFF);
    Byte((w >> 8) & 0xFF);
  }

  // Moves the read position only when a digit is found; a sign without digits is left unread.
  std::optional<int> MaybeNumber(bool allowSign = false) {
    size_t p = pos_;
    bool negative = false;
    if (allowSign && p < in_.size() && (in_[p].c == '-' || in_[p].c == '+')) {
      negative = in_[p].c == '-';
      ++p;
    }
    if (p >= in_.size() || !IsDigit(in_[p].c)) return std::nullopt;
    int64_t value = 0;
    while (p < in_.size() && IsDigit(in_[p].c)) {
      // Once the value has nine digits, further ones are read but ignored. It stays at or below
      // 999,999,999, which fits an int and still fails the callers' range checks.
      if (value < 100'000'000) value = value * 10 + (in_[p].c - '0');
      ++p;
    }
    pos_ = p;
    return static_cast<int>(negative ? -value : value);
  }

  // A number in lo..hi after the command `what` that starts at `at`.
  int Number(const TMmlChar& at, const std::string& what, int lo, int hi, bool allowSign = false) {
    SkipBlanks();
    const TMmlChar& start = Here();
    std::optional<int> n = MaybeNumber(allowSign);
    // At the end of the text there is no character to point at, so the message points at the
    // command instead.
    if (!n) Fail(pos_ < in_.size() ? start : at, what + " needs a number");
    if (*n < lo || *n > hi) {
      Fail(start, what + " must be " + std::to_string(lo) + " to " + std::to_string(hi));
    }
    return *n;
  }

  // An optional length (a divisor of the whole note) with dots; the default
  // length when no number is written.
  double Length() {
    const TMmlChar& start = Here();
    double length = defaultLength_;
    if (std::optional<int> n = MaybeNumber()) {
      if (*n < 1 || *n > 256) Fail(start, "a length must be 1 to 256");
      length = static_cast<double>(kMmlWholeNote) / *n;
    }
    return length * Dots();
  }
  // Each dot adds half of what the one before added: one dot gives 1.5, two give 1.75.
  double Dots() {
    double factor = 1, add = 0.5;
    while (Peek() == '.') {
      factor += add;
      add /= 2;
      ++pos_;
    }
    return factor;
  }

  // Expects a letter a to g at the read position. In octave 4, c is 3 * 12 + 0 = 36 and a is 45.
  int Pitch() {
    const TMmlChar& at = Here();
    int note = (octave_ - 1) * 12 + Semitone(Peek());
    ++pos_;
    while (Peek() == '+' || Peek() == '#' || Peek() == '-') {
      note += Peek() == '-' ? -1 : 1;
      ++pos_;
    }
    // Checked after the signs, since they may cross an octave: c- in octave 5 is 47, the b of
    // octave 4. The signs < and > move the octave without a check, so a wrong octave is caught
    // here.
    if (note < 0 || note >= kNoteCount) Fail(at, "the note lies outside o1 c to o8 b");
    return note;
  }

  // The length field of the next timed command: the voice's time moves on by
  // `length` and the field is the rounded difference, so that voices of the
  // same length stay together whatever their note values.
  int64_t Units(double length) {
    time_ += length;
    const int64_t end = std::llround(time_);
    const int64_t units = end - written_;
    written_ = end;
    return units;
  }

  // A note or rest; a long one is written as several, the notes tied.
  void Timed(int first, double length) {
    int64_t units = Units(length);
    // 70000 units become a note of 65535, a tie and the same note with 4465. Rests need no tie
    // between their parts.
    while (units > kMaxLengthField) {
      Byte(first);
      Word(kMaxLengthField);
      if (first != kCmdRest) Byte(kCmdTie);
      units -= kMaxLengthField;
    }
    Byte(first);
    Word(static_cast<int>(units));
    playsAfterLoop_ = true;
  }

  void Note() {
    const int note = Pitch();
    double length = Length();
    bool tieNext = false;
    // An & before a digit lengthens this note, as in c4&8, a quarter plus an eighth. Before
    // anything else it ties this note to the next one.
    for (;;) {
      const size_t save = pos_;
      SkipBlanks();
      if (Peek() != '&') {
        pos_ = save;
        break;
      }
      ++pos_;
      SkipBlanks();
      if (IsDigit(Peek())) {
        length += Length();
      } else {
        tieNext = true;
        break;
      }
    }
    // The tie is written just before the second note, not after the first, so commands standing
    // between the two come ahead of it in the stream.
    if (tiePending_) Byte(kCmdTie);
    Timed(note, length);
    tiePending_ = tieNext;
  }

  void Rest() {
    ++pos_;
    Timed(kCmdRest, Length());
    // A rest drops a tie left open by the note before it.
    tiePending_ = false;
  }

  void Portamento(const TMmlChar& open) {
    ++pos_;
    int notes[2];
    for (int& n : notes) {
      // Octave commands may stand before either note, and their effect lasts beyond the closing
      // brace.
      for (;;) {
        SkipBlanks();
        const TMmlChar& at = Here();
        char c = Peek();
        if (c >= 'a' && c <= 'g') break;
        if (c == '>' || c == '<') {
          octave_ += c == '>' ? 1 : -1;
          ++pos_;
        } else if (c == 'o') {
          ++pos_;
          octave_ = Number(at, "o", 1, 8);
        } else {
          Fail(pos_ < in_.size() ? at : open, "{ holds two notes: {c g}");
        }
      }
      n = Pitch();
    }
    SkipBlanks();
    if (Peek() != '}') Fail(pos_ < in_.size() ? Here() : open, "{ holds two notes: {c g}");
    ++pos_;
    const int64_t units = Units(Length());
    // The command has a single length field and, unlike a note, is not split into tied parts.
    if (units > kMaxLengthField) Fail(open, "a portamento lasts less than a dotted whole note");
    if (tiePending_) Byte(kCmdTie);
    Byte(kCmdPortamento);
    Byte(notes[0]);
    Byte(notes[1]);
    Word(static_cast<int>(units));
    playsAfterLoop_ = true;
    tiePending_ = false;
  }

  // The body is parsed once to find its end and the count behind it, then count - 1 times more
  // from the saved position. State carries over between the passes: [c>]3 plays c in three rising
  // octaves.
  void Repeat(const TMmlChar& open) {
    // Each level is a nested call: a deeper nest is refused rather than let
    // a hostile file run the compiler out of stack.
    if (repeatDepth_ >= kMaxRepeatDepth) Fail(open, "repeats nest more than 32 deep");
    ++pos_;
    if (repeatDepth_++ == 0) outerRepeat_ = open;
    const size_t body = pos_;
    ParseSequence(&open);
    ++pos_;  // the ']'
    const int count = MaybeNumber().value_or(2);
    if (count < 1 || count > 255) Fail(open, "a repeat count must be 1 to 255");
    const size_t after = pos_;
    for (int k = 1; k < count; ++k) {
      pos_ = body;
      ParseSequence(&open);
    }
    // Reading goes on behind the count, as the last pass stopped at the ']'.
    pos_ = after;
    --repeatDepth_;
  }

  void AtCommand(const TMmlChar& at) {
    ++pos_;
    const char c = Peek();
    // The digit is left unread here, since it is part of the tone number.
    if (IsDigit(c)) {
      Byte(kCmdTone);
      Byte(Number(at, "@", 0, 111));
      return;
    }
    ++pos_;
    switch (c) {
      case 'e':
        Byte(kCmdEnvelope);
        Byte(Number(at, "@e", 0, 15));
        return;
      case 's':
        Byte(kCmdEnvSpeed);
        Byte(Number(at, "@s", 0, 255));
        return;
      case 'd':
        Byte(kCmdDetune);
        Byte(Number(at, "@d", -128, 127, true));
        return;
      case 'l':
        Byte(kCmdLevel);
        Byte(Number(at, "@l", 0, 255));
        return;
      case 'o':
        Byte(kCmdOneShot);
        Byte(Number(at, "@o", 0, 1));
        return;
      case 'v': {
        const int rate = Number(at, "@v", -128, 127, true);
        int depth = 0;
        std::optional<int> delay;
        // Rate 0 switches the vibrato off and takes no depth; a zero depth is written to fill the
        // command.
        if (rate != 0) {
          Comma(at, "@v RATE,DEPTH");
          depth = Number(at, "the vibrato depth", -128, 127, true);
          const size_t save = pos_;
          SkipBlanks();
          if (Peek() == ',') {
            ++pos_;
            delay = Number(at, "the vibrato delay", 0, 255);
          } else {
            pos_ = save;
          }
        }
        Byte(kCmdVibrato);
        Byte(rate != 0 ? 1 : 0);
        Byte(rate);
        Byte(depth);
        // The delay has to follow the vibrato command, because the interpreter sets the delay to 0
        // when it runs that one.
        if (delay) {
          Byte(kCmdVibratoDelay);
          Byte(*delay);
        }
        return;
      }
      default:
        Fail(at, "unknown command @" + std::string(1, c == '\0' ? ' ' : c) +
                     " (@N tone, @e @s @d @l @o @v)");
    }
  }

  void Comma(const TMmlChar& at, const std::string& form) {
    SkipBlanks();
    if (Peek() != ',') Fail(pos_ < in_.size() ? Here() : at, "expected " + form);
    ++pos_;
  }

  // Commands up to the end of the text, or up to the ']' that closes `open`.
  void ParseSequence(const TMmlChar* open) {
    for (;;) {
      SkipBlanks();
      if (pos_ >= in_.size()) {
        if (open != nullptr) Fail(*open, "[ without its ]");
        return;
      }
      // Empty repeats write no bytes, so the stream limit cannot stop them: four nested ones of
      // 255 would take over four billion steps.
      if (++work_ > kMaxWork)
        Fail(open != nullptr ? outerRepeat_ : Here(), "the repeats write out too much music");
      const TMmlChar& at = Here();
      const char c = at.c;
      if (c == ']') {
        if (open == nullptr) Fail(at, "] without its [");
        // The ']' stays unread; Repeat steps over it.
        return;
      }
      ++commands_;
      if (c >= 'a' && c <= 'g') {
        Note();
      } else if (c == 'r') {
        Rest();
      } else if (c == '{') {
        Portamento(at);
      } else if (c == '[') {
        Repeat(at);
      } else if (c == '>' || c == '<') {
        octave_ += c == '>' ? 1 : -1;
        ++pos_;
      } else if (c == '@') {
        AtCommand(at);
      } else if (c == '!') {
        ++pos_;
        Byte(kCmdSync);
      } else if (c == 'L') {
        ++pos_;
        if (repeatDepth_ > 0) Fail(at, "the loop point L cannot stand inside [ ]");
        if (loopAt_) Fail(at, "a voice has one loop point L");
        // L writes nothing; it notes where the next byte will go, which is the jump's target.
        // Notes, rests and portamentos set playsAfterLoop_ again, so that a loop without them is
        // refused.
        loopAt_ = out_.size();
        loopChar_ = at;
        playsAfterLoop_ = false;
      } else if (c == '&') {
        Fail(at, "& stands after a note");
      } else {
        // The letter is passed before the call, so SimpleCommand starts at the argument.
        ++pos_;
        SimpleCommand(at);
      }
    }
  }

  void SimpleCommand(const TMmlChar& at) {
    switch (at.c) {
      case 'o':
        octave_ = Number(at, "o", 1, 8);
        return;
      case 'l': {
        SkipBlanks();
        const TMmlChar& start = Here();
        std::optional<int> n = MaybeNumber();
        if (!n) Fail(at, "l needs a number");
        if (*n < 1 || *n > 256) Fail(start, "a length must be 1 to 256");
        // Dots count towards the default: after l4. a plain c lasts a dotted quarter.
        defaultLength_ = static_cast<double>(kMmlWholeNote) / *n * Dots();
        return;
      }
      case 't':
        Byte(kCmdTempo);
        Word(Number(at, "t", 1, 65535));
        return;
      case 'v':
        Byte(kCmdVolume);
        // v is a coarse scale of 16 steps, V below writes the volume byte directly.
        Byte(Number(at, "v", 0, 15) * kMmlVolumeStep);
        return;
      case 'V':
        Byte(kCmdVolume);
        Byte(Number(at, "V", 0, 255));
        return;
      default:
        if (static_cast<uint8_t>(at.c) >= 0x80 || static_cast<uint8_t>(at.c) < 0x20) {
          Fail(at,
               "unknown command: commands are ASCII letters and signs (text belongs in comments)");
        }
        Fail(at, "unknown command '" + std::string(1, at.c) + "'");
    }
  }

  const char letter_;
  std::string out_;
  int octave_ = 4;
  double defaultLength_ = kMmlWholeNote / 4.0;
  double time_ = 0;      // the voice's time in length units, exact
  int64_t written_ = 0;  // the time the written length fields add up to
  bool tiePending_ = false;
  int commands_ = 0;
  int repeatDepth_ = 0;
  uint64_t work_ = 0;
  std::optional<size_t> loopAt_;
  TMmlChar loopChar_{};
  static constexpr int kMaxRepeatDepth = 32;
  TMmlChar outerRepeat_{};  // the '[' of the outermost repeat being read
  bool playsAfterLoop_ = false;
};

}  // namespace

std::string CompileMmlVoice(const TMmlText& text, char letter) {
  // Each call gets a new compiler, so no octave, length or tie passes from one voice to another.
  if (text.empty()) return "";
  return TVoiceCompiler(text, letter).Compile();
}

}  // namespace lumov
