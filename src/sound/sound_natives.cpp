/*
 * Connects script calls to the sound code: each adapter converts the call's arguments from script
 * values, then hands the work to the sound manager or straight to the kernel sequencer. Arguments
 * are numbered from 1, and the argument count is checked before they are read. Answers are written
 * back through the receiver pointer. The three tables pair class and method names with these
 * adapters, and BindSoundNatives checks the classes before it binds the tables.
 */
#include "sound/sound_natives.h"

#include "resources/classes/class_resource.h"
#include "resources/tree/resource.h"
#include "runtime/vm/runtime_error.h"
#include "runtime/vm/value.h"
#include "sound/kernel_sequencer.h"
#include "sound/sound_files.h"
#include "sound/sound_manager.h"
#include "sound/varonel.h"

namespace lumov {
namespace {

int32_t IntArg(TValue* receiver, int i) {
  return ValueToInt(*NativeArg(receiver, i));
}
std::string TextArg(TValue* receiver, int i) {
  return ValueToText(*NativeArg(receiver, i));
}
bool FlagArg(TValue* receiver, int i) {
  return IsTrue(*NativeArg(receiver, i));
}

// ---- SoundEffect ----

void LoadSE(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  // The handle replaces the receiver's value and is 0 when the load fails; with no argument the
  // receiver is left as it was.
  SetInt(*receiver, LoadSoundEffectFile(TextArg(receiver, 1)));
}

// sound, (ignored), [volume = 128]
void PlaySE(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  // The second argument is skipped, so a call with (h, 0) plays at 128 and one with (h, 0, 64) at
  // 64.
  int32_t volume = count >= 3 ? IntArg(receiver, 3) : 128;
  PlaySoundEffectHandle(IntArg(receiver, 1), volume);
}

void FreeSE(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  FreeSoundEffectHandle(IntArg(receiver, 1));
}

// ---- BGM ----

void PlayBgm(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  std::optional<bool> loop;
  // With one argument loop stays empty, which keeps the current loop flag; an explicit false has
  // to stay distinct from that.
  if (count >= 2) loop = FlagArg(receiver, 2);
  PlayBackgroundMusic(TextArg(receiver, 1), loop);
}

// ---- MediaPlayer ----

void Start(TValue*, int32_t, int32_t) {
  StartSequencerOutput();
}

void Stop(TValue*, int32_t, int32_t) {
  StopCurrentMusic();
}

void SetEnable(TValue* receiver, int32_t count, int32_t) {
  TVaronel* sequencer = KernelSequencer();
  // A missing sequencer makes the call do nothing; it raises no script error.
  if (count < 1 || sequencer == nullptr) return;
  sequencer->Enable(FlagArg(receiver, 1));
}

void SetVolume(TValue* receiver, int32_t count, int32_t) {
  TVaronel* sequencer = KernelSequencer();
  if (count < 1 || sequencer == nullptr) return;
  sequencer->SetMasterVolume(IntArg(receiver, 1));
}

void Calibration(TValue* receiver, int32_t count, int32_t) {
  TVaronel* sequencer = KernelSequencer();
  if (count < 2 || sequencer == nullptr) return;
  sequencer->Calibration(IntArg(receiver, 1), IntArg(receiver, 2));
}

// The write-ahead of the synthesizer (not the ring length).
void SetBSize(TValue* receiver, int32_t count, int32_t) {
  TVaronel* sequencer = KernelSequencer();
  if (count < 1 || sequencer == nullptr) return;
  sequencer->SetWriteAhead(IntArg(receiver, 1));
}

// voice, type (1 phase step, 2 volume), value, play-clock sample time
void Sound(TValue* receiver, int32_t count, int32_t) {
  TVaronel* sequencer = KernelSequencer();
  // An event needs all four fields; a shorter call queues nothing.
  if (count < 4 || sequencer == nullptr) return;
  sequencer->QueueEvent(IntArg(receiver, 1), IntArg(receiver, 2), IntArg(receiver, 3),
                        IntArg(receiver, 4));
}

// [kind = 0]; positions are sample counts, wrapping like every script integer.
void GetPlayPos(TValue* receiver, int32_t count, int32_t) {
  TVaronel* sequencer = KernelSequencer();
  int kind = count >= 1 ? IntArg(receiver, 1) : 0;
  int64_t position = sequencer != nullptr ? sequencer->PlayPosition(kind) : 0;
  // The 64-bit position is cut to its low 32 bits: 2147483648 samples reach the script as
  // -2147483648.
  SetInt(*receiver, static_cast<int32_t>(static_cast<uint32_t>(position)));
}

}  // namespace

const TNativeGroup& SoundEffectNatives() {
  static const TNativeGroup group = {
      {"SoundEffect", "_n_loadSE", LoadSE},
      {"SoundEffect", "_n_play", PlaySE},
      {"SoundEffect", "_n_freeSE", FreeSE},
  };
  return group;
}

const TNativeGroup& MediaPlayerNatives() {
  static const TNativeGroup group = {
      {"MediaPlayer", "_n_start", Start},
      {"MediaPlayer", "_n_stop", Stop},
      {"MediaPlayer", "_n_setEnable", SetEnable},
      {"MediaPlayer", "_n_setVolume", SetVolume},
      {"MediaPlayer", "_n_calibration", Calibration},
      {"MediaPlayer", "_n_setBSize", SetBSize},
      {"MediaPlayer", "_n_sound", Sound},
      {"MediaPlayer", "_n_getPlayPos", GetPlayPos},
  };
  return group;
}

const TNativeGroup& BgmNatives() {
  static const TNativeGroup group = {
      {"BGM", "_n_play", PlayBgm},
  };
  return group;
}

void BindSoundNatives() {
  TResource* root = RootResource();
  // All three classes are looked up before anything is installed, so a missing one cannot leave
  // some natives bound and others not. The cast also rejects an entry of that name that is not a
  // TRTTI.
  for (const char* name : {"SoundEffect", "BGM", "MediaPlayer"}) {
    if (root == nullptr || dynamic_cast<TRTTI*>(root->Lookup(name)) == nullptr) {
      throw ERuntimeError("?");
    }
  }
  SetSoundFileReader(ReadKernelSoundFile);
  BindNatives(SoundEffectNatives());
  BindNatives(MediaPlayerNatives());
  BindNatives(BgmNatives());
}

}  // namespace lumov
