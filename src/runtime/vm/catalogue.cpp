#include "runtime/vm/catalogue.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/core/ascii_case.h"
#include "platform/core/host_file_read.h"
#include "platform/core/kernel_context.h"

namespace lumov {
namespace {

struct TCatalogueLine {
  std::string lowerKey;
  std::string text;
};

std::optional<TLanguage> EnvironmentLanguage() {
  const char* name = std::getenv("LUMOV_LANGUAGE");
  return name ? LanguageFromName(name) : std::nullopt;
}

struct TCatalogue {
  static constexpr TKernelSlot kKernelSlot = TKernelSlot::kCatalogue;
  std::string home;
  bool loaded = false;
  TLanguage language = EnvironmentLanguage().value_or(TLanguage::kEnglish);
  std::vector<TCatalogueLine> lines;  // sorted by lowerKey; first line of a key wins
  bool readable = false;              // the language's file was read

  void Load() {
    loaded = true;
    lines.clear();
    readable = false;
    std::string kernel = (home.empty() ? std::string(".") : home) + "/Kernel/";
    Read(kernel + "message.ini");
    if (language == TLanguage::kEnglish) readable = Read(kernel + "messages/english.ini");
    if (language == TLanguage::kJapanese) readable = Read(kernel + "messages/japanese.ini");
    // Sorted stably: a line of message.ini comes before the shipped file's.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.lowerKey < b.lowerKey; });
  }

  bool Read(const std::string& path) {
    std::optional<std::string> bytes = ReadHostFile(path);
    if (!bytes) return false;
    size_t pos = 0;
    while (pos < bytes->size()) {
      size_t end = bytes->find('\n', pos);
      if (end == std::string::npos) end = bytes->size();
      std::string_view line(bytes->data() + pos, end - pos);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      size_t eq = line.find('=');
      // A line without "=" never matches.
      if (eq != std::string_view::npos) {
        lines.push_back({AsciiLower(line.substr(0, eq)), std::string(line.substr(eq + 1))});
      }
      pos = end + 1;
    }
    return true;
  }
};

TCatalogue& Catalogue() {
  return KernelPart<TCatalogue>();
}

}  // namespace

void SetCatalogueHome(const std::string& hostHomeDir) {
  Catalogue().home = hostHomeDir;
  Catalogue().loaded = false;
}

TLanguage CurrentLanguage() {
  return Catalogue().language;
}

void SetCatalogueLanguage(TLanguage language) {
  Catalogue().language = language;
  Catalogue().loaded = false;
}

std::optional<TLanguage> LanguageFromName(std::string_view name) {
  for (TLanguage l : {TLanguage::kEnglish, TLanguage::kJapanese, TLanguage::kOriginal}) {
    if (AsciiLower(name) == LanguageName(l)) return l;
  }
  return std::nullopt;
}

const char* LanguageName(TLanguage language) {
  switch (language) {
    case TLanguage::kJapanese:
      return "japanese";
    case TLanguage::kOriginal:
      return "original";
    case TLanguage::kEnglish:
      break;
  }
  return "english";
}

bool ReadableTexts() {
  TCatalogue& c = Catalogue();
  if (!c.loaded) c.Load();
  return c.readable;
}

bool LanguageFromEnvironment() {
  return EnvironmentLanguage().has_value();
}

std::string CatalogueText(std::string_view key) {
  TCatalogue& c = Catalogue();
  if (!c.loaded) c.Load();
  if (c.lines.empty()) return std::string(key);
  std::string lower = AsciiLower(key);
  auto it = std::lower_bound(
      c.lines.begin(), c.lines.end(), lower,
      [](const TCatalogueLine& l, const std::string& k) { return l.lowerKey < k; });
  // lower_bound may stop at a later key, so equality is checked too.
  if (it == c.lines.end() || it->lowerKey != lower || it->text.empty()) return std::string(key);
  return it->text;
}

}  // namespace lumov
