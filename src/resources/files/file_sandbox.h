// Where script code may touch files: the folder "files" below the folder of
// the current page, and (for record files) the page's folder itself.
//
// The page loader tells this module the current page's folder with
// SetCurrentPageFolder; until it does (and after ClearCurrentPageFolder) no
// script file access is allowed at all.
//
// SandboxPath takes a script's file name apart as the kernel always has (every
// "\", ":" and "/" removed, the rest resolved against the files folder, refused
// when that leaves the folder) and answers the single name that is left; the
// files themselves are then opened through the confined operations of the
// platform layer, which never follow a symbolic link out of the folder.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/confined_file.h"

namespace lumov {

// The kernel path of the folder that holds the current page file.
void SetCurrentPageFolder(std::string_view kernelPath);
void ClearCurrentPageFolder();
// Empty while no page is current.
const std::string& CurrentPageFolder();

// ResolvePath("files", page folder); empty while no page is current.
std::string FilesFolder();

// The name inside the files folder that a script's name stands for: the name
// with every "\", ":" and "/" removed (double-byte characters kept whole).
// nullopt when nothing acceptable is left ("", ".", "..") or no page is
// current.
std::optional<std::string> SandboxName(std::string_view name);
// The kernel path of SandboxName inside the files folder.
std::optional<std::string> SandboxPath(std::string_view name);

// The confined operations on a sandboxed name.
std::unique_ptr<THostFile> OpenSandboxed(std::string_view name, TConfinedOpen mode);
bool SandboxedFileExists(std::string_view name);
bool DeleteSandboxed(std::string_view name);
bool MoveSandboxed(std::string_view from, std::string_view to);

// A record file named by a path (absolute, or relative to the page folder)
// that must lie inside the current page's folder; nullptr when it does not,
// when the file is missing or cannot be opened.
std::unique_ptr<THostFile> OpenInPageFolder(std::string_view path, TConfinedOpen mode);
// The path resolved against the page folder, when it lies inside it.
std::optional<std::string> PageFolderPath(std::string_view path);

// The names of the parts of `path` below `folder` (a folder that `path` lies
// in), as the confined operations take them; empty parts are left out.
std::vector<std::string> ComponentsBelow(std::string_view path, std::string_view folder);

}  // namespace lumov
