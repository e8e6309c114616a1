// The path algebra of the kernel: Windows-form paths with "\" separators,
// compared ignoring ASCII case. Pure text functions; nothing here touches the
// file system.
#pragma once

#include <string>
#include <string_view>

namespace lumov {

// Not empty and "X:\..." (drive letter, colon, backslash) or "\...".
bool IsAbsolutePath(std::string_view p);
// p applied to base part by part ("..", "." and names); absolute p unchanged;
// empty when p or base is empty.
std::string ResolvePath(std::string_view p, std::string_view base);
// p relative to base with "..\" steps; p unchanged when it is relative or
// shares no folder with base.
std::string MakeRelative(std::string_view p, std::string_view base);
// The folder of d without a trailing "\"; empty for a bare drive "C:".
std::string ParentDir(std::string_view d);
// The deepest folder holding both; empty when either is empty.
std::string CommonDir(std::string_view a, std::string_view b);
// p is d or lies below it.
bool IsUnderDir(std::string_view p, std::string_view d);
bool SamePath(std::string_view a, std::string_view b);
// A form of p that two paths share exactly when SamePath holds for them (for
// keys of hash tables).
std::string PathKey(std::string_view p);
// p without its last extension ("s/\.[^.]*$//").
std::string BaseName(std::string_view p);

}  // namespace lumov
