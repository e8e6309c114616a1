#include "sound/sound_files.h"

#include <algorithm>

#include "platform/core/host_file_read.h"
#include "platform/core/kernel_context.h"

namespace lumov {
namespace {

std::optional<std::string> ReadHostFileDirectly(const std::string& name) {
  std::string path = name;
  std::replace(path.begin(), path.end(), '\\', '/');
  return ReadHostFile(path);
}

// How this kernel reads sound files (its natives, once bound, confine them to
// the game's folders) and the folder they are found in.
struct TSoundFiles {
  static constexpr TKernelSlot kKernelSlot = TKernelSlot::kSoundFiles;
  TSoundFileReader reader = ReadHostFileDirectly;
  std::string programDir;
};

TSoundFileReader& Reader() {
  return KernelPart<TSoundFiles>().reader;
}

std::string& ProgramDir() {
  return KernelPart<TSoundFiles>().programDir;
}

}  // namespace

void SetSoundFileReader(TSoundFileReader reader) {
  // An installed reader gets names unchanged; the backslash conversion belongs to the default one.
  Reader() = reader != nullptr ? reader : ReadHostFileDirectly;
}

std::optional<std::string> ReadSoundFile(const std::string& name) {
  // An empty name fails here without reaching the reader.
  if (name.empty()) return std::nullopt;
  return Reader()(name);
}

void SetSoundProgramDir(const std::string& hostDir) {
  ProgramDir() = hostDir;
}
const std::string& SoundProgramDir() {
  return ProgramDir();
}

}  // namespace lumov
