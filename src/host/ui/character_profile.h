// The profiler that names characters: while it runs, every instruction a
// process executes is counted for the method it runs in (class.method) and
// for the character whose process it is (the object at the bottom of the
// process, by class and handle). Instructions, not milliseconds: the counts
// are the same on every machine and in every run of a scripted game, and
// they are what the frame budget of 123456 instructions measures. The time
// analyzer's Start and Stop start and stop it; its results window lists the
// counts, heaviest first, and names the heaviest character.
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

  // Heaviest first.
  std::vector<TProfileRow> Methods() const;
  std::vector<TProfileRow> Characters() const;
  // "Class #handle" of the character that ran the most instructions; empty
  // before anything was counted.
  std::string Heaviest() const;
  int64_t Total() const { return total_; }

 private:
  std::vector<TProfileRow> Rows(const std::unordered_map<uint32_t, int64_t>& counts,
                                const std::unordered_map<uint32_t, std::string>& names) const;

  bool running_ = false;
  int64_t total_ = 0;
  std::unordered_map<uint32_t, int64_t> methods_, characters_;
  std::unordered_map<uint32_t, std::string> methodNames_, characterNames_;
};

inline TCharacterProfile& CharacterProfile() {
  return KernelPart<TCharacterProfile>();
}

}  // namespace lumov
