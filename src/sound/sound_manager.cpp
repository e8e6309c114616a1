#include "sound/sound_manager.h"

#include <algorithm>
#include <set>
#include <utility>

#include "platform/core/kernel_context.h"
#include "platform/fs/host_fs.h"
#include "resources/files/game_media_file.h"
#include "resources/tree/resource.h"
#include "resources/tree/resource_paths.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/console_port.h"
#include "sound/kernel_sequencer.h"
#include "sound/midi_music.h"
#include "sound/varonel.h"

namespace lumov {
namespace {

struct TSoundManager {
  TMusicPlayer current = TMusicPlayer::kNone;
  bool loop = false;
  bool enabled = true;
  // The music that sound off stopped, or that was asked for while sound was
  // off: sound on plays it again.
  TMusicPlayer resume = TMusicPlayer::kNone;
  std::string resumeFile;  // the BGM file asked for while sound was off
  std::optional<bool> resumeLoop;
  std::string midiFile;  // the MIDI file playing (or last played)
  // The sounds loaded through the natives, and the sequencer holding them:
  // a sound is played only when it is known to be loaded, so that a stale or
  // made-up handle does not open the device.
  TVaronel* effectsOwner = nullptr;
  std::set<int32_t> effects;
  // The missing files already warned about (use and path), each warned once.
  std::set<std::string> warned;
};

TSoundManager& Manager() {
  return KernelValue<TSoundManager, TKernelSlot::kSoundManager>();
}

// The sequencer, with the sound bookkeeping moved over to it when the host
// has replaced it since.
TVaronel* Sequencer() {
  TVaronel* sequencer = KernelSequencer();
  TSoundManager& m = Manager();
  if (m.effectsOwner != sequencer) {
    m.effectsOwner = sequencer;
    m.effects.clear();
  }
  return sequencer;
}

// The extension of the file name's last component, in lower case, with its
// dot; empty when it has none.
std::string LowerExtension(const std::string& file) {
  size_t slash = file.find_last_of("\\/");
  size_t dot = file.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = file.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return ext;
}

// One warning line for a file a script wants that is not there; the sound
// just does not play.
void WarnMissing(const char* use, const std::string& path) {
  if (!Manager().warned.insert(std::string(use) + "\n" + path).second) return;
  ConsoleWarning(CatalogueText("warning: ") + CatalogueText(use) + " " + HostPathText(path) +
                 CatalogueText(" does not exist."));
}

}  // namespace

TMusicPlayer CurrentMusicPlayer() {
  return Manager().current;
}
bool MusicLoop() {
  return Manager().loop;
}
bool SoundEnabled() {
  return Manager().enabled;
}

void SetSoundEnabled(bool on) {
  TSoundManager& m = Manager();
  if (on == m.enabled) return;
  if (!on) {
    TMusicPlayer playing = m.current;
    StopCurrentMusic();
    m.enabled = false;
    m.resume = playing;
    m.resumeFile.clear();
    return;
  }
  m.enabled = true;
  // Sound on again: the music goes on, the tune the page plays now.
  TMusicPlayer resume = std::exchange(m.resume, TMusicPlayer::kNone);
  std::string file = std::exchange(m.resumeFile, std::string());
  if (!file.empty()) {
    PlayBackgroundMusic(file, std::exchange(m.resumeLoop, std::nullopt));
  } else if (resume == TMusicPlayer::kSequencer) {
    if (TVaronel* sequencer = Sequencer()) {
      sequencer->Play();
      m.current = TMusicPlayer::kSequencer;
    }
  } else if (resume == TMusicPlayer::kMidi && !m.midiFile.empty()) {
    m.current = TMusicPlayer::kMidi;
    PlayMidiFile(m.midiFile, m.loop);
  }
}

void ResetSoundManager() {
  TSoundManager& m = Manager();
  m.current = TMusicPlayer::kNone;
  m.loop = false;
  m.enabled = true;
  m.resume = TMusicPlayer::kNone;
  m.resumeFile.clear();
  m.midiFile.clear();
  m.effectsOwner = nullptr;
  m.effects.clear();
  m.warned.clear();
}

std::string SoundFilePath(const std::string& name) {
  std::string path = name;
  std::replace(path.begin(), path.end(), '/', '\\');
  if (path.empty() || IsAbsolutePath(path) || ResourceBaseDir().empty()) return path;
  return ResolvePath(path, ResourceBaseDir());
}

std::optional<std::string> ReadKernelSoundFile(const std::string& name) {
  return ReadGameMediaOrWarn(SoundFilePath(name));
}

void PlayBackgroundMusic(const std::string& file, std::optional<bool> loop) {
  TSoundManager& m = Manager();
  if (!m.enabled) {
    // Played when sound is turned on again.
    m.resumeFile = file;
    m.resumeLoop = loop;
    return;
  }
  if (loop) m.loop = *loop;
  std::string path = SoundFilePath(file);
  std::string ext = LowerExtension(path);
  if (!GameMediaNamed(path)) {
    if (ext == ".vnl") WarnMissing("background music", path);
    if (ext == ".mid" || ext == ".midi") WarnMissing("MIDI music", path);
    return;
  }
  if (ext == ".vnl") {
    TVaronel* sequencer = Sequencer();
    if (sequencer == nullptr) return;
    sequencer->LoadSequence(path);
    sequencer->Play();
    m.current = TMusicPlayer::kSequencer;
  } else if (ext == ".mid" || ext == ".midi") {
    m.current = TMusicPlayer::kMidi;
    m.midiFile = path;
    PlayMidiFile(path, m.loop);
  }
}

void StartSequencerOutput() {
  TVaronel* sequencer = Sequencer();
  if (sequencer == nullptr) return;
  sequencer->Synthesizer().Open();
  Manager().current = TMusicPlayer::kSequencer;
}

void StopCurrentMusic() {
  TSoundManager& m = Manager();
  // A script's stop while sound is off: nothing to resume.
  if (!m.enabled) {
    m.resume = TMusicPlayer::kNone;
    m.resumeFile.clear();
  }
  if (m.current == TMusicPlayer::kSequencer) {
    if (TVaronel* sequencer = Sequencer()) sequencer->Stop();
  } else if (m.current == TMusicPlayer::kMidi) {
    StopMidi();
  }
  m.current = TMusicPlayer::kNone;
}

int32_t LoadSoundEffectFile(const std::string& file) {
  TVaronel* sequencer = Sequencer();
  std::string path = SoundFilePath(file);
  const bool named = GameMediaNamed(path);
  if (!path.empty() && !named) WarnMissing("sound effect", path);
  if (sequencer == nullptr || !named) return 0;
  int32_t handle = sequencer->LoadSoundEffect(path);
  if (handle != 0) Manager().effects.insert(handle);
  return handle;
}

void PlaySoundEffectHandle(int32_t handle, int32_t volume) {
  TVaronel* sequencer = Sequencer();
  TSoundManager& m = Manager();
  if (!m.enabled || sequencer == nullptr || !m.effects.contains(handle)) return;
  sequencer->Synthesizer().Open();
  sequencer->PlaySoundEffect(handle, volume);
}

void FreeSoundEffectHandle(int32_t handle) {
  TVaronel* sequencer = Sequencer();
  if (handle == 0 || sequencer == nullptr) return;
  sequencer->Synthesizer().Close();
  sequencer->FreeSoundEffect(handle);
  Manager().effects.erase(handle);
}

}  // namespace lumov
