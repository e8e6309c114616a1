// Names of the files the kernel keeps in Temp below the home folder (class
// files, page programs). A name is made of the letters of the source's path
// relative to the home; such a name is short enough for any file system and
// another path that comes out the same takes the name with a hash of its own
// full path, spelt exactly (two folders that differ only in letter case are
// two folders).
#pragma once

#include <string>
#include <string_view>

namespace lumov {

// 16 hexadecimal digits of a 64-bit hash of the path as spelt.
std::string ExactPathHash(std::string_view path);

// The name itself when it is short; else its first part and a hash of the
// full path, so that a deep or long path still names a file the host can make.
std::string BoundedCacheName(std::string name, std::string_view fullPath);

}  // namespace lumov
