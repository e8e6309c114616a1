// Compiled class files: a class's finished state (own fields, own methods with
// their code, main program) kept in Temp below the home folder, so the next
// start rebuilds the class without parsing while its source is unchanged.
#pragma once

#include <optional>
#include <string>

namespace lumov {

class TRTTI;

// Temp\c122_... named after the source path relative to the home folder.
// The name is checked against the source the file records; bytes, when
// given, receives the contents of the file so read (empty when it was not
// read or the name moved on to another file).
std::string ClassFileName(const TRTTI& cls, std::optional<std::string>* bytes = nullptr);

// Writes the class's file (replacing it); false when it cannot be written.
bool WriteClassFile(const TRTTI& cls, const std::string& kernelPath);

// True when the class was rebuilt from the file; false when the file is to be
// ignored (another version, written by another compiler, a source edited
// since or at the same time, a superclass not compiled yet). Raises ERuntimeError on a broken file.
// bytes: the file's contents when they are at hand (ClassFileName), read from kernelPath otherwise.
bool ReadClassFile(TRTTI& cls, const std::string& kernelPath,
                   std::optional<std::string> bytes = std::nullopt);

}  // namespace lumov
