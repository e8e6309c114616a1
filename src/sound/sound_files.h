// How the sound subsystem reads its files (tone tables, sequences, WAVE
// files). Names are kernel text as scripts and sequences give them. The host
// installs a reader that goes through the kernel's file layer; the default
// reads host files directly, with "\" taken as "/".
#pragma once

#include <optional>
#include <string>

namespace lumov {

using TSoundFileReader = std::optional<std::string> (*)(const std::string& name);

// nullptr restores the default reader.
void SetSoundFileReader(TSoundFileReader reader);

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadSoundFile(const std::string& name);

// The program's folder (host path), where files not found under their own
// name are looked for by the sampled-tone loader. Empty: not set.
void SetSoundProgramDir(const std::string& hostDir);
const std::string& SoundProgramDir();

}  // namespace lumov
