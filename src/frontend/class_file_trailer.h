// The trailer of a compiled class file: what the file says about itself after
// the class's records, read from the end so that the readers of the records
// never see it. It names the source the file was made from and the compiler
// that made it (CompilerFingerprint).
//
// Layout, after the records: the items, each a string of the records'
// encoding (length word, text, NUL), then a word with the items' byte count
// and the mark "LTRL". Items are source path, compiler fingerprint; an item
// added later goes after them, and readers that do not know it pass it by.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumov {

struct TClassFileTrailer {
  std::string source;    // the source path the class was compiled from
  std::string compiler;  // the fingerprint of the compiler that wrote the file
};

// Appends the trailer to a file's records.
void AppendClassFileTrailer(std::string& out, const TClassFileTrailer& trailer);

// The trailer at the end of a file's bytes; nothing when the file has none
// or when it is damaged.
std::optional<TClassFileTrailer> ReadClassFileTrailer(std::string_view bytes);

// Whether the bytes end in the trailer kernels wrote before they recorded
// their compiler (the source path, its length and the mark "LSRC"): a file
// of another compiler, not a damaged one.
bool HasPreFingerprintTrailer(std::string_view bytes);

}  // namespace lumov
