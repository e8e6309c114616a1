// The fingerprint of this build's compiler: sixteen hexadecimal digits of a
// hash, made at build time, of what decides the code it writes (the opcode
// table, the grammar texts, the code generator's sources and its version
// number in src/CMakeLists.txt). Every class file and page program records
// it, and one that records another is made anew, so that code an older or
// newer compiler wrote never runs.
#pragma once

#include <string_view>

namespace lumov {

std::string_view CompilerFingerprint();

}  // namespace lumov
