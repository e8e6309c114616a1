# Run as a script (cmake -P) at build time: writes OUTPUT, a C++ source that
# holds the fingerprint of the compiler being built, a hash of what decides
# the code it writes: the files in INPUTS (the opcode table, the grammar
# texts, the code generator's sources) and CODEGEN_VERSION. Class files and
# page programs record it; a cache file of another compiler is not used.
#
#   cmake -DINPUTS=a|b|... -DCODEGEN_VERSION=N -DOUTPUT=... -P compiler_fingerprint.cmake

string(REPLACE "|" ";" INPUTS "${INPUTS}")
set(summary "code generation ${CODEGEN_VERSION}\n")
foreach(input IN LISTS INPUTS)
  # The file's name and contents count, not where the tree was checked out.
  file(SHA256 "${input}" hash)
  get_filename_component(name "${input}" NAME)
  string(APPEND summary "${name} ${hash}\n")
endforeach()
string(SHA256 digest "${summary}")
string(SUBSTRING "${digest}" 0 16 fingerprint)

set(text "// Generated at build time by cmake/compiler_fingerprint.cmake from the
// files that decide the code the compiler writes; do not edit.
#include \"frontend/compiler_fingerprint.h\"

namespace lumov {

std::string_view CompilerFingerprint() {
  return \"${fingerprint}\";
}

}  // namespace lumov
")

# Rewrite only on a change, so an unchanged compiler rebuilds nothing.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
  if(previous STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${text}")
