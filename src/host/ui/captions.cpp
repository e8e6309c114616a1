/*
 * Keeps one table of captions, found by window and control name, and fills it either with plain
 * keys or with their catalogue texts. The first access fills it untranslated, ApplyCaptions
 * rebuilds it translated, and Caption and CaptionFont read whatever the last fill left. Menu rows
 * are split by their fixed-caption flag, so a row is either translated or keeps its key.
 */
#include "host/ui/captions.h"

#include <map>
#include <utility>
#include <vector>

#include "host/ui/menu_table.h"
#include "runtime/vm/catalogue.h"

namespace lumov {
namespace {

struct TCaptionKey {
  const char* window;
  const char* control;
  std::string key;
};

std::vector<TCaptionKey> CaptionKeys() {
  std::vector<TCaptionKey> keys = {
      {"About", "", "Application Properties"},
      {"About", "License1", "License"},
      {"About", "License2", "License"},
      {"About", "Title", "Title"},
      {"About", "Version", "Version"},
      {"About", "Author", "Author"},
      {"About", "Mail", "Mail"},
      {"About", "URL", "URL"},
      {"About", "AppIDLabel", "AppID"},
      {"About", "Label8", "."},
      {"About", "Label10", "This Program is created with"},
      {"Input", "", "Input"},
      {"Input", "Prompt", "Input Strings:"},
      {"Input", "Cancel", "Cancel"},
      {"YesNo", "", "Confirm"},
      {"YesNo", "Yes", "&Yes"},
      {"YesNo", "No", "&No"},
  };
  // The main window's items take their keys from the menu table.
  for (const TMenuRow& row : MenuTable()) {
    if (!(row.flags & kMenuFixedCaption)) keys.push_back({"Main", row.id, row.key});
  }
  return keys;
}

// Items that keep their captions whatever the catalogue says.
std::vector<TCaptionKey> FixedCaptions() {
  std::vector<TCaptionKey> keys;
  for (const TMenuRow& row : MenuTable()) {
    if (row.flags & kMenuFixedCaption) keys.push_back({"Main", row.id, row.key});
  }
  return keys;
}

struct TCaptionTable {
  std::map<std::pair<std::string, std::string>, std::string> texts;
  std::string font = "Arial";
  bool applied = false;

  // Rebuilds the whole table, so no text of an earlier fill survives. With translate false,
  // YesNo/Yes reads "&Yes"; with true it reads the catalogue text of "&Yes".
  void Fill(bool translate) {
    texts.clear();
    for (const TCaptionKey& k : CaptionKeys()) {
      texts[{k.window, k.control}] = translate ? CatalogueText(k.key) : k.key;
    }
    for (const TCaptionKey& k : FixedCaptions()) texts[{k.window, k.control}] = k.key;
    font = translate ? CatalogueText("Arial") : "Arial";
  }
};

TCaptionTable& Table() {
  static TCaptionTable table;
  // Gives callers captions before the catalogue has been applied.
  if (!table.applied && table.texts.empty()) table.Fill(false);
  return table;
}

}  // namespace

void ApplyCaptions() {
  TCaptionTable& t = Table();
  t.Fill(true);
  t.applied = true;
}

std::string Caption(std::string_view window, std::string_view control) {
  const TCaptionTable& t = Table();
  auto it = t.texts.find({std::string(window), std::string(control)});
  return it == t.texts.end() ? std::string() : it->second;
}

// The reference leads into the shared table, so its text changes with the next ApplyCaptions; copy
// it to keep the old name.
const std::string& CaptionFont() {
  return Table().font;
}

}  // namespace lumov
