// Inside host_fs: the cache of folder listings used for case-insensitive
// name resolution.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumov::fs_detail {

// The entry of hostDir whose name equals name ignoring ASCII case (the
// alphabetically first when several do), or none. *folderMissing (when given)
// tells whether hostDir itself is no folder.
std::optional<std::string> FindEntryIgnoringCase(const std::string& hostDir, std::string_view name,
                                                 bool* folderMissing = nullptr);

// Drops the cached listing of hostDir (after creating or removing entries in it).
void ForgetDirectory(const std::string& hostDir);
void ForgetAllDirectories();

// The folder part of a host path ("/a/b" gives "/a", "b" gives ".").
std::string HostParent(const std::string& hostPath);

}  // namespace lumov::fs_detail
