// The trailer of a compiled class file: what the file says about itself after
// the class's records, read from the end so that the readers of the records
// never see it. It names the source the file was made from and the compiler
// that made it (CompilerFingerprint).
//
// Layout, after the records: the items, each a string of the records'
// encoding (length word, text, NUL), then a word with the items' byte count
// and the mark "LTRL". Items are source path, compiler fingerprint and
// "checksum " with the checksum of the records (TrailerChecksum); an item added later goes after
// them, and readers that do not know it pass it by.
//
// Page programs, which are source text, end in comment lines that say the
// same: the page they were made from, the checksum of every other line, and
// last the compiler.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumov {

struct TClassFileTrailer {
  std::string source;    // the source path the class was compiled from
  std::string compiler;  // the fingerprint of the compiler that wrote the file
};

// The checksum a trailer records: 16 hexadecimal digits of a 64-bit hash of
// the bytes.
std::string TrailerChecksum(std::string_view bytes);

// Appends the trailer to a file's records.
void AppendClassFileTrailer(std::string& out, const TClassFileTrailer& trailer);

// The trailer at the end of a file's bytes; nothing when the file has none
// or when it is damaged (a file whose trailer records a checksum that the
// records no longer match: cut short or changed).
std::optional<TClassFileTrailer> ReadClassFileTrailer(std::string_view bytes);

// Whether the bytes end in a trailer whose checksum the records no longer
// match: a file cut short or changed, to be made anew.
bool ClassFileChecksumFails(std::string_view bytes);

// Whether the bytes end in the trailer kernels wrote before they recorded
// their compiler (the source path, its length and the mark "LSRC"): a file
// of another compiler, not a damaged one.
bool HasPreFingerprintTrailer(std::string_view bytes);

// The comment lines that end a page program: "// page HASH" (of the page
// path, exactly as spelt), "// checksum SUM" and "// compiler FINGERPRINT",
// each followed by CR LF.
void AppendPageProgramTrailer(std::string& text, std::string_view pageHash);

// Whether the text is a whole page program of this compiler made for the
// page whose hash is given: it ends in the trailer and the checksum holds.
bool IsIntactPageProgram(std::string_view text, std::string_view pageHash);
// The page hash a page program's trailer records; empty when it has none.
std::string PageProgramPageHash(std::string_view text);

}  // namespace lumov
