// The profiler that names characters: while it runs, every instruction a
// process executes is counted for the method it runs in (class.method) and
// for the character whose process it is (the object at the bottom of the
// process, by class and handle), and the time from one instruction to the
// next (natives called included) is added to both in milliseconds. The
// counts are the same on every machine and in every run of a scripted game,
// and they are what the frame budget of 123456 instructions measures; the
// milliseconds say where the time went on this machine (the counting itself
// slows every instruction alike). The frame loop marks its frames, so the
// wait between frames is nobody's time, and the frames whose run used up
// the budget are kept with the character that ran the most in them. The
// time analyzer's Start and Stop start and stop it; its results window
// lists the counts, heaviest first, and names the heaviest character.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/kernel_context.h"

namespace lumov {

class TProcess;

struct TProfileRow {
  std::string name;  // "Class.method", or "Class #handle" for a character
  int64_t instructions = 0;
  double percent = 0;  // of every instruction counted
  double ms = 0;
};

// A frame whose run used up the frame budget.
struct TProfileFrame {
  int64_t frame = 0;  // counted from Start, the first is 1
  int64_t instructions = 0;
  double ms = 0;
  std::string heaviest;  // the character that ran the most in it
};

class TCharacterProfile {
 public:
  static constexpr TKernelSlot kKernelSlot = TKernelSlot::kCharacterProfile;

  // Clears the counts and starts counting (the source debugger's watch
  // calls Count before every instruction while it runs).
  void Start();
  void Stop();
  bool Running() const { return running_; }
  void Count(TProcess* p);
  // The frame loop's marks around a frame's run; overBudget: the run used
  // up the frame budget.
  void FrameStart();
  void FrameEnd(bool overBudget);

  // The clock, in milliseconds (a steady clock unless a test sets one).
  using TClock = double (*)();
  void SetClock(TClock clock) { clock_ = clock; }

  // Heaviest first.
  std::vector<TProfileRow> Methods() const;
  std::vector<TProfileRow> Characters() const;
  // "Class #handle" of the character that ran the most instructions; empty
  // before anything was counted.
  std::string Heaviest() const;
  int64_t Total() const { return total_; }
  double TotalMs() const { return totalMs_; }
  int64_t Frames() const { return frames_; }
  const std::vector<TProfileFrame>& FramesOverBudget() const { return overBudget_; }

 private:
  struct TTally {
    std::string name;
    int64_t instructions = 0;
    double ms = 0;
  };
  std::vector<TProfileRow> Rows(const std::unordered_map<uint32_t, TTally>& tallies) const;
  // The time since the last instruction, to whom that instruction belonged.
  void TakeTime();

  TClock clock_ = nullptr;
  bool running_ = false;
  int64_t total_ = 0;
  double totalMs_ = 0;
  std::unordered_map<uint32_t, TTally> methods_, characters_;
  // The instruction last counted: when, and whose.
  bool haveLast_ = false;
  double lastMs_ = 0;
  uint32_t lastMethod_ = 0, lastProcess_ = 0;
  // The frame under way.
  int64_t frames_ = 0;
  int64_t frameInstructions_ = 0;
  double frameMs_ = 0;
  std::unordered_map<uint32_t, int64_t> frameCharacters_;
  std::vector<TProfileFrame> overBudget_;
};

inline TCharacterProfile& CharacterProfile() {
  return KernelPart<TCharacterProfile>();
}

}  // namespace lumov
