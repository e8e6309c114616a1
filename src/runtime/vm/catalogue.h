// The message catalogue: every user-visible kernel text is written in English
// and may be translated by a line "key=text" of Kernel\message.ini below the
// home folder. Keys compare without regard to ASCII case; blanks count.
#pragma once

#include <string>
#include <string_view>

namespace lumov {

// The translation of key, or key itself when the catalogue has no line for it
// or the line's text is empty. The file is read on the first lookup.
std::string CatalogueText(std::string_view key);

// The home folder (host path) whose Kernel/message.ini is read. Setting it
// forgets what was read, so the next lookup reads the file again.
void SetCatalogueHome(const std::string& hostHomeDir);

}  // namespace lumov
