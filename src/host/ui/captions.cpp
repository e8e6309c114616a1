/*
 * Keeps a table from window and control name to caption text, built from fixed key lists. The
 * first use fills it with the untranslated keys; ApplyCaptions rebuilds it through the message
 * catalogue, and Caption and CaptionFont read whatever was filled last.
 */
#include "host/ui/captions.h"

#include <map>
#include <utility>
#include <vector>

#include "runtime/vm/catalogue.h"

namespace lumov {
namespace {

// One caption: the control it belongs to and the text looked up in the catalogue, which also
// serves as the caption before translation.
struct TCaptionKey {
  const char* window;
  const char* control;
  std::string key;
};

// Menu items of the main window keep their design caption as the key.
std::vector<TCaptionKey> CaptionKeys() {
  // Several controls may share a key, as License1 and License2 do, and then get the same
  // translation.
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
  // Listed without the window name, which the loop below adds: Exit1 becomes the entry Main,
  // Exit1, "E&xit".
  const std::pair<const char*, std::string> menu[] = {
      {"F2", "&File"},
      {"Exit1", "E&xit"},
      {"F1", "&File"},
      {"M2", "Main Menu"},
      {"N2", "&New Project"},
      {"P3", "Add new page to the project"},
      {"Open1", "&Open Page/Project"},
      {"S4", "&Save Page"},
      {"A1", "Save &as.."},
      {"R2", "Deploy(&R)"},
      {"Exit2", "E&xit"},
      {"O2", "&Object"},
      {"Cut1", "Cut(&X)"},
      {"C2", "&Copy"},
      {"Paste1", "&Paste"},
      {"Rename1", "&Rename"},
      {"Delete1", "&Delete"},
      {"R1", "&Run"},
      {"P1", "&Pause/Resume"},
      {"S2", "&Stop"},
      {"D1", "&Debug"},
      {"W1", "&Window"},
      {"classl1", "&Class"},
      {"insp1", "Object &Inspector"},
      {"E1", "&Editor"},
      {"T2", "&Templates"},
      {"C1", "Glyph(&P)"},
      {"M1", "Create a new &Map"},
      {"S3", "&Satellite"},
      {"BGMB1", "&BGM/SE"},
      {"glocbl1", "&Global Variable"},
      {"T1", "Debug(&X)"},
      {"O1", "C&onsole"},
      {"R3", "&Ranking on the Net"},
      {"V1", "Memcard"},
      {"D2", "&Debug"},
      {"O3", "&Options"},
      {"SoundOpt", "&Sound"},
      {"D3", "&Drawing Method"},
      {"Draw_A", "&A"},
      {"Draw_B", "&B"},
      {"Draw_C", "&C"},
      {"B1", "Show Status &Bar"},
      {"C4", "&Code completion"},
      {"saveWnd", "Save Window State"},
      {"N7", "Sound Calibration"},
      {"H1", "&Help"},
      {"H2", "&Help top page"},
      {"Find1", "&Find"},
      {"LumovT1", "&Lumov Web Page"},
      {"Cut2", "Cut(&X)"},
      {"C3", "&Copy"},
      {"Paste2", "&Paste"},
      {"Rename2", "&Rename"},
      {"Delete2", "&Delete"},
      // These take a key other than their design caption.
      {"N4", "&New"},
      {"N5", "&New"},
      {"S1", "&Run"},
      {"P2", "Frame Manager"},
      {"F3", "Load Average"},
  };
  for (const auto& [item, key] : menu) keys.push_back({"Main", item, key});
  return keys;
}

// Items that keep their captions whatever the catalogue says.
std::vector<TCaptionKey> FixedCaptions() {
  return {{"Main", "About1", "&About.."},
          {"Main", "Full1", "Full"},
          {"Main", "Language1", "Language.."},
          {"Main", "N1", "-"}};
}

// The window and control names are stored as strings, so lookups compare text and not the
// addresses of the literals.
struct TCaptionTable {
  std::map<std::pair<std::string, std::string>, std::string> texts;
  std::string font = "Arial";
  bool applied = false;

  // Rebuilds everything from the key lists, never from earlier captions, so repeated calls do not
  // translate a translation.
  void Fill(bool translate) {
    texts.clear();
    for (const TCaptionKey& k : CaptionKeys()) {
      texts[{k.window, k.control}] = translate ? CatalogueText(k.key) : k.key;
    }
    // Written last and without the catalogue, so these would win over an entry of the same name
    // above.
    for (const TCaptionKey& k : FixedCaptions()) texts[{k.window, k.control}] = k.key;
    font = translate ? CatalogueText("Arial") : "Arial";
  }
};

TCaptionTable& Table() {
  static TCaptionTable table;
  // Fills an untouched table with the plain keys, so that captions can be read before the
  // catalogue is applied.
  if (!table.applied && table.texts.empty()) table.Fill(false);
  return table;
}

}  // namespace

void ApplyCaptions() {
  // On a first call Table fills in the untranslated keys, which the next line replaces.
  TCaptionTable& t = Table();
  t.Fill(true);
  t.applied = true;
}

std::string Caption(std::string_view window, std::string_view control) {
  const TCaptionTable& t = Table();
  auto it = t.texts.find({std::string(window), std::string(control)});
  // Returned by value, so the caller's text survives a later ApplyCaptions.
  return it == t.texts.end() ? std::string() : it->second;
}

// The reference points into the table: after another ApplyCaptions it reads the new font name.
const std::string& CaptionFont() {
  return Table().font;
}

}  // namespace lumov
