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

TSoundFileReader& Reader() {
  static TSoundFileReader reader = ReadHostFileDirectly;
  return reader;
}

std::string& ProgramDir() {
  return KernelValue<std::string, TKernelSlot::kSoundFolder>();
}

}  // namespace

void SetSoundFileReader(TSoundFileReader reader) {
  Reader() = reader != nullptr ? reader : ReadHostFileDirectly;
}

std::optional<std::string> ReadSoundFile(const std::string& name) {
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
