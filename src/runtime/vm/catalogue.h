// The message catalogue: every user-visible kernel text is written in English
// and may be translated by a line "key=text" of Kernel\message.ini below the
// home folder. Keys compare without regard to ASCII case; blanks count.
//
// The kernel ships translation files of its own, Kernel\messages\english.ini
// (the same English, readable: the blanks between the pieces a message is
// built of) and Kernel\messages\japanese.ini. The catalogue's language picks
// one of them, read after Kernel\message.ini (whose lines win); the language
// "original" reads none, so every text is exactly the key.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumov {

// The translation of key, or key itself when the catalogue has no line for it
// or the line's text is empty. The files are read on the first lookup.
std::string CatalogueText(std::string_view key);

// The home folder (host path) whose Kernel/message.ini is read. Setting it
// forgets what was read, so the next lookup reads the file again.
void SetCatalogueHome(const std::string& hostHomeDir);

enum class TLanguage { kEnglish, kJapanese, kOriginal };

// The language the catalogue translates into. It starts as the environment
// variable LUMOV_LANGUAGE names it ("english", "japanese", "original"), or
// English. Setting it forgets what was read.
TLanguage CurrentLanguage();
void SetCatalogueLanguage(TLanguage language);
// Whether the language's shipped translation file was found and read (the
// texts are then readable; without it, or in the language "original", they
// are the keys as the kernel has always written them).
bool ReadableTexts();
// The language of a name (ASCII case ignored); nothing for an unknown name.
std::optional<TLanguage> LanguageFromName(std::string_view name);
const char* LanguageName(TLanguage language);
// Whether LUMOV_LANGUAGE names a language (which then wins over a setting).
bool LanguageFromEnvironment();

}  // namespace lumov
