/*
 * Derives an exported game's title, AppID and storage key from its `default.lumovprj`. The project
 * is read as raw bytes, cut into tags, and each tag is searched for a title parameter and a `src`
 * path. The files so named feed a running fingerprint sum, and the title and that sum together
 * form the key. A project that cannot be read yields no tags, so the result falls back to the
 * folder's name and a sum of 0.
 */
#include "app/dev/web_page_identity.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "host/ui/about_box.h"
#include "platform/core/file_text.h"
#include "platform/core/text_codec.h"
#include "resources/files/file_fingerprint.h"

namespace lumov {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exact, which the fingerprint depends on. A file that cannot be
// opened gives an empty string, not an error.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Unescape(std::string text) {
  const std::pair<const char*, const char*> entities[] = {
      {"&quot;", "\""}, {"&apos;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
  // "&amp;" must stay last: "&amp;lt;" then becomes "&lt;" and is not decoded a second time into
  // "<". Searching on from at + 1 likewise steps past the character just put in.
  for (auto [from, to] : entities) {
    std::string f = from;
    for (size_t at = text.find(f); at != std::string::npos; at = text.find(f, at + 1)) {
      text.replace(at, f.size(), to);
    }
  }
  return text;
}

// The value of attribute name in the tag text, or nothing.
bool Attribute(const std::string& tag, const std::string& name, std::string& value) {
  for (size_t at = tag.find(name + "=\""); at != std::string::npos;
       at = tag.find(name + "=\"", at + 1)) {
    // A match inside a longer name does not count: looking for `src` passes over `data-src="..."`.
    if (at > 0 && tag[at - 1] != ' ' && tag[at - 1] != '\t' && tag[at - 1] != '\n') continue;
    // Skips the name, '=' and the opening quote. In `<page src="a.cmml">` the match is at 6, so
    // the value runs from 11 up to the quote at 17.
    size_t start = at + name.size() + 2;
    size_t end = tag.find('"', start);
    if (end == std::string::npos) return false;
    value = Unescape(tag.substr(start, end - start));
    return true;
  }
  return false;
}

// Every tag of the markup ("<...>"), in order.
std::vector<std::string> Tags(const std::string& markup) {
  std::vector<std::string> tags;
  for (size_t at = markup.find('<'); at != std::string::npos; at = markup.find('<', at + 1)) {
    size_t end = markup.find('>', at);
    // A '<' without a closing '>' ends the scan; the tags found before it still count.
    if (end == std::string::npos) break;
    tags.push_back(markup.substr(at, end - at + 1));
  }
  return tags;
}

}  // namespace

TWebPageIdentity ReadWebPageIdentity(const fs::path& gameFolder, const std::string& folderName) {
  std::string project = ReadAll(gameFolder / "default.lumovprj");
  TWebPageIdentity identity;
  // The project's fingerprint: the sum of its page files' fingerprints, each
  // file named once, in the order met.
  int32_t fingerprint = 0;
  std::vector<std::string> seen;
  for (const std::string& tag : Tags(project)) {
    std::string name, value, src;
    // The first title that is not empty wins; later ones are passed over.
    if (tag.rfind("<param", 0) == 0 && Attribute(tag, "name", name) && name == "title" &&
        Attribute(tag, "value", value) && identity.title.empty()) {
      identity.title = IsValidUtf8(value) ? value : Cp932ToUtf8(value);
    }
    if (Attribute(tag, "src", src) && !src.empty()) {
      bool known = false;
      for (const std::string& s : seen) known = known || s == src;
      // Skips only the fingerprint step, as the title was handled above.
      if (known) continue;
      seen.push_back(src);
      for (char& c : src) {
        if (c == '\\') c = '/';
      }
      fs::path file = gameFolder / src;
      std::error_code ec;
      if (fs::is_regular_file(file, ec) && file.extension() != ".dll") {
        // Added as unsigned, because the sum may wrap and signed overflow is undefined in C++.
        fingerprint = static_cast<int32_t>(static_cast<uint32_t>(fingerprint) +
                                           static_cast<uint32_t>(BytesFingerprint(ReadAll(file))));
      }
    }
  }
  if (identity.title.empty()) identity.title = folderName;
  identity.appId = std::to_string(DisplayNumber(fingerprint));
  for (char c : identity.title) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '.';
    // Works byte by byte, so a character of three UTF-8 bytes gives three underscores. The title
    // "My Game" with AppID 123 makes "My_Game-123".
    identity.storageKey += plain ? c : '_';
  }
  identity.storageKey += "-" + identity.appId;
  return identity;
}

}  // namespace lumov
