// What names an exported game on its page: the title (the project's `title`
// parameter, else the folder's name) and the key of its storage in the
// browser, made of the title and the project's AppID (the display number of
// the project's fingerprint, as the about box shows it), so that two games
// on one site never share their saves even when their folders share a name.
#pragma once

#include <filesystem>
#include <string>

namespace lumov {

struct TWebPageIdentity {
  std::string title;       // UTF-8
  std::string appId;       // decimal
  std::string storageKey;  // letters, digits, '_', '-' and '.' only
};

TWebPageIdentity ReadWebPageIdentity(const std::filesystem::path& gameFolder,
                                     const std::string& folderName);

}  // namespace lumov
