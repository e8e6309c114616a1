// Keeps a saved page close to the file it came from: the lines a page
// writes are compared with the lines of the file as it was, element by
// element (tag, attributes and values as the markup reader sees them, not
// the blanks around them), and every line that says the same as a line of
// the file keeps that line's bytes. So an unchanged page comes back byte for
// byte, and a moved character changes only its own line.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lumov {

// Whether a tag makes a resource when a page is read (the others are
// skipped by the reader, and so never written back).
using TTagMakesResource = std::function<bool(std::string_view tag)>;

// The file's text as it will be written: the new lines, each one that
// matches a line of the original replaced by that line's own bytes, and the
// lines of the original that make no resource (text between elements, tags
// the reader skips) kept in their place. The line ends follow the original:
// LF when every line of it ended with a bare LF, CR LF otherwise (and for a
// page that had no file). An entry holding several lines (joined by CR LF)
// counts as those lines.
std::string MergePageLines(std::string_view original, const std::vector<std::string>& lines,
                           const TTagMakesResource& tagMakesResource);

// What a line says to the markup reader: its tags with their attributes
// (values decoded, empty ones left out), closing tags all alike; empty for
// a line without a tag.
std::string LineMeaning(std::string_view line);

}  // namespace lumov
