// lumov-dev lsp end to end: a scripted client speaks the protocol to the
// server over its standard input and output, as an editor does, on the
// showcase game's classes and on small projects of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "integration/cli_runner.h"
#include "integration/lsp_client.h"
#include "platform/core/file_text.h"
#include "platform/core/text_codec.h"

namespace lumov::testing {
namespace {

// A copy of the showcase game to edit.
std::string Showcase(const std::string& name) {
  std::string dir = MakeScratchDir(name);
  // The tests write broken sources beside the copied classes, so they work on a copy and leave the
  // source tree alone. overwrite_existing matters when the directory still holds files of an
  // earlier run: without it copy throws on the first file that is already there.
  std::filesystem::copy(
      std::string(LUMOV_SOURCE_DIR) + "/examples/showcase", dir,
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  return dir;
}

// Both numbers are 0-based, and character counts in the unit agreed at initialize. Each inner pair
// is a string and a value, which is what makes the json library build an object here and not an
// array, so the result compares equal to a position the server sent.
json Position(int line, int character) {
  return {{"line", line}, {"character", character}};
}

// The parameters that hover, definition, completion and signatureHelp share. References and rename
// need one more member, so their tests add "context" or "newName" to the object before sending it.
json At(const std::string& path, int line, int character) {
  return {{"textDocument", {{"uri", FileUri(path)}}}, {"position", Position(line, character)}};
}

// The line and column (0-based, in bytes) of the first occurrence of what.
std::pair<int, int> Find(const std::string& text, const std::string& what) {
  // The text has to contain what, since the loop below runs up to its offset. In "ab\ncd" the
  // search for "d" finds offset 4; the line end at 2 sets line to 1 and start to 3, so the answer
  // is {1, 1}. The byte column can serve as a protocol column only while the line is plain ASCII
  // up to the match.
  size_t at = text.find(what);
  EXPECT_NE(at, std::string::npos) << what;
  int line = 0;
  size_t start = 0;
  for (size_t i = 0; i < at; ++i) {
    if (text[i] == '\n') {
      ++line;
      start = i + 1;
    }
  }
  return {line, static_cast<int>(at - start)};
}

std::vector<std::string> Labels(const json& completion) {
  std::vector<std::string> labels;
  // The protocol lets a completion result be a bare array or a list object with "items"; both are
  // read here, so callers needn't care which one came.
  const json& items = completion.is_array() ? completion : completion["items"];
  for (const json& item : items) labels.push_back(item["label"]);
  return labels;
}

// Answers a pointer into completion, or nullptr when no item has the label. The json passed in has
// to outlive the pointer, which is why callers keep the result in a variable of their own before
// they search it.
const json* Item(const json& completion, const std::string& label) {
  for (const json& item : completion["items"]) {
    if (item["label"] == label) return &item;
  }
  return nullptr;
}

std::string DocText(const json& item) {
  // Documentation is optional in an item, and may be a plain string or an object with a "value",
  // depending on the formats the client declared. An item without it gives an empty string, so a
  // search in the text fails the check instead of throwing.
  if (!item.contains("documentation")) return {};
  const json& d = item["documentation"];
  return d.is_string() ? d.get<std::string>() : d["value"].get<std::string>();
}

TEST(LspServer, InitializeDeclaresWhatItServesAndNegotiatesThePositionUnit) {
  TLspClient client;
  // With no capabilities offered the server has to fall back on UTF-16, the protocol's default
  // unit.
  json result = client.Initialize()["result"];
  const json& caps = result["capabilities"];
  EXPECT_EQ(caps["positionEncoding"], "utf-16");
  // 2 is the protocol's incremental sync: the client may send just the changed ranges, as the
  // semicolon test below does.
  EXPECT_EQ(caps["textDocumentSync"]["change"], 2);
  EXPECT_EQ(caps["textDocumentSync"]["openClose"], true);
  // These are compared with the literal true, so a provider that starts to declare an options
  // object fails here and needs its check changed. Completion and signature help are checked for
  // presence only.
  for (const char* provider :
       {"hoverProvider", "definitionProvider", "referencesProvider", "documentSymbolProvider",
        "workspaceSymbolProvider", "documentFormattingProvider", "renameProvider"}) {
    EXPECT_EQ(caps[provider], true) << provider;
  }
  EXPECT_TRUE(caps.contains("completionProvider"));
  EXPECT_TRUE(caps.contains("signatureHelpProvider"));
  EXPECT_EQ(client.Finish(), 0);

  // The position unit is settled once, in the initialize exchange, so the second offer needs a
  // server of its own.
  TLspClient utf8;
  json offered = {{"general", {{"positionEncodings", {"utf-8", "utf-16"}}}}};
  EXPECT_EQ(utf8.Initialize(offered)["result"]["capabilities"]["positionEncoding"], "utf-8");
  EXPECT_EQ(utf8.Finish(), 0);
}

// A missing semicolon after a line with two-byte characters: the error
// stands at the token after the string, and the fix clears it.
struct TSyntaxCase {
  // The name also becomes part of the scratch directory's name, so it has to be unique among the
  // cases and fit for a path.
  const char* name;
  // Put after every line of the source, so a CRLF case shows that the carriage return doesn't
  // shift lines or columns.
  const char* lineEnd;
  json capabilities;
  int expectedColumn;  // of "x" in `  s = "スコア" + x`, in the negotiated unit
};

// Each case runs the same source through a fresh server: it opens the faulty text, compares the
// diagnostic with the command line compiler's report, then inserts the semicolon and expects an
// empty list. Only the line ending and the position unit differ.
TEST(LspServer, DiagnosticsOfAMissingSemicolonStandAtTheCompilersPlaceAndClearAfterTheFix) {
  // Three characters of three UTF-8 bytes each, one UTF-16 unit each. That difference is what
  // tells the position units apart in the cases below.
  const std::string score = "\xE3\x82\xB9\xE3\x82\xB3\xE3\x82\xA2";  // スコア
  // The column is the 7 characters of `  s = "`, the string, its closing quote and the 3
  // characters of ` + `. In UTF-16 and UTF-32 that is 7 + 3 + 1 + 3 = 14, in UTF-8 bytes 7 + 9 + 1
  // + 3 = 20.
  const TSyntaxCase cases[] = {
      {"lf", "\n", json::object(), 14},
      {"crlf", "\r\n", json::object(), 14},
      {"utf8-units", "\n", {{"general", {{"positionEncodings", {"utf-8"}}}}}, 20},
      {"utf32-units", "\r\n", {{"general", {{"positionEncodings", {"utf-32"}}}}}, 14},
  };
  for (const TSyntaxCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = Showcase(std::string("lsp-syntax-") + c.name);
    std::string path = dir + "/Ship.lumov";
    std::string nl = c.lineEnd;
    std::string text = "extends Char;" + nl + nl + "function hit() {" + nl + "  s = \"" + score +
                       "\" + x" + nl + "  blink = 90;" + nl + "}" + nl;
    TLspClient client;
    client.Initialize(c.capabilities);
    client.Open(path, text);
    json published = client.WaitDiagnostics(FileUri(path));
    // An assertion and not an expectation, because the next line indexes the first element.
    ASSERT_EQ(published["diagnostics"].size(), 1u) << published.dump();
    const json& d = published["diagnostics"][0];
    const std::string expected =
        "Syntax error\nnote: a statement ends with ';': is one missing at the end of line 4?";
    EXPECT_EQ(d["message"], expected);
    EXPECT_EQ(d["severity"], 1);
    EXPECT_EQ(d["range"]["start"], Position(3, c.expectedColumn));
    EXPECT_EQ(d["range"]["end"], Position(3, c.expectedColumn + 1));
    // The same text and place as the compiler's own report.
    WriteFile(dir + "/Broken.lumov", text);
    // The text goes to a second file, so Ship.lumov on disk keeps the showcase's version while the
    // editor's text is the broken one. The compiler prints 4:15 in every case: line and column
    // from 1, counted in characters, even where the server answers 20.
    TCommandResult compiled =
        RunLumovDev({"compile", "--home", LUMOV_BUILD_DIR, dir + "/Broken.lumov"});
    EXPECT_NE(compiled.err.find("Broken.lumov:4:15: Syntax error\n"), std::string::npos)
        << compiled.err;
    EXPECT_NE(compiled.err.find("\nnote: a statement ends with ';': is one missing at the end of "
                                "line 4?"),
              std::string::npos)
        << compiled.err;

    // Typing the semicolon at the end of the line (an incremental change).
    int end = c.expectedColumn + 1;
    // Start and end of the range are equal, so nothing is replaced and the semicolon is inserted
    // right after the one-character "x". The extra braces around the change make contentChanges an
    // array holding one object.
    client.Notify(
        "textDocument/didChange",
        {{"textDocument", {{"uri", FileUri(path)}, {"version", 2}}},
         {"contentChanges",
          {{{"range", {{"start", Position(3, end)}, {"end", Position(3, end)}}}, {"text", ";"}}}}});
    published = client.WaitDiagnostics(FileUri(path));
    EXPECT_EQ(published["diagnostics"], json::array()) << published.dump();
    // The version of the change comes back with the diagnostics, which ties the empty list to the
    // mended text and not to the one opened first.
    EXPECT_EQ(published["version"], 2);
    EXPECT_EQ(client.Finish(), 0);
  }
}

// Columns are worked out on the line `  t = "😀" + y`: the string's content starts at 7, the
// character fills units 7 and 8, the closing quote is at 9 and "y" at 13. Counting the character
// as one unit would put the second error at 12.
TEST(LspServer, ACharacterTheCodePageLacksIsReportedInUtf16Units) {
  std::string dir = Showcase("lsp-charset");
  std::string path = dir + "/Burst.lumov";
  // 😀 takes two UTF-16 units: the error after it stands two units on.
  std::string text = "extends Char;\nfunction f() {\n  t = \"\xF0\x9F\x98\x80\" + y\n}\n";
  TLspClient client;
  client.Initialize();
  client.Open(path, text);
  json d = client.WaitDiagnostics(FileUri(path))["diagnostics"];
  // Both errors have to be reported: the unknown character doesn't keep the parser from finding
  // the missing semicolon. They are indexed below in the order of their places.
  ASSERT_EQ(d.size(), 2u) << d.dump();
  EXPECT_EQ(d[0]["message"],
            "the character U+1F600 is not in the kernel's character set (code page 932)");
  EXPECT_EQ(d[0]["range"]["start"], Position(2, 7));
  EXPECT_EQ(d[0]["range"]["end"], Position(2, 9));
  // rfind with position 0 looks at the start of the string only, so this is a prefix test. The
  // note that follows the first line isn't compared.
  EXPECT_EQ(d[1]["message"].get<std::string>().rfind("Syntax error\n", 0), 0u) << d.dump();
  EXPECT_EQ(d[1]["range"]["start"], Position(2, 13));
  EXPECT_EQ(client.Finish(), 0);
}

// The page lists Enemy and Boss, and Boss extends Enemy. Just Boss is opened, yet diagnostics must
// arrive for both: Enemy's own error under Enemy's address, and in Boss the consequence of it.
TEST(LspServer, ErrorsOfTheProjectClassesASourceBuildsOnAreReportedToo) {
  std::string dir = MakeScratchDir("lsp-project-errors");
  WriteFile(dir + "/main.cmml",
            "<resourcelist name=\"main\">\n <resourcelist name=\"classes\">\n"
            "  <class name=\"Enemy\" src=\"Enemy.lumov\"/>\n"
            "  <class name=\"Boss\" src=\"Boss.lumov\"/>\n </resourcelist>\n</resourcelist>\n");
  WriteFile(dir + "/Enemy.lumov", "extends Char;\nfunction hurt() {\n  super.x = 1;\n}\n");
  std::string boss = "extends Enemy;\nfunction action() {\n  hurt();\n}\n";
  WriteFile(dir + "/Boss.lumov", boss);
  TLspClient client;
  client.Initialize();
  client.Open(dir + "/Boss.lumov", boss);
  // The two waits don't depend on the order in which the server publishes, as each one asks for
  // its own uri and the client keeps messages that arrive for later calls.
  json enemy = client.WaitDiagnostics(FileUri(dir + "/Enemy.lumov"));
  ASSERT_EQ(enemy["diagnostics"].size(), 1u) << enemy.dump();
  EXPECT_EQ(enemy["diagnostics"][0]["message"],
            "Enemy:super.x: \"\"super\"\" must be followed by Method invocation.");
  // In `  super.x = 1;` column 13 is the semicolon: the error stands where the whole assignment
  // has been read, not at "super" in column 2.
  EXPECT_EQ(enemy["diagnostics"][0]["range"]["start"], Position(2, 13));
  json own = client.WaitDiagnostics(FileUri(dir + "/Boss.lumov"));
  ASSERT_EQ(own["diagnostics"].size(), 1u) << own.dump();
  EXPECT_EQ(own["diagnostics"][0]["message"], "superclass is not compiled");

  // Mending the superclass in the editor clears what the subclass showed.
  client.Open(dir + "/Enemy.lumov", ReadFile(dir + "/Enemy.lumov"));
  // A change without a range replaces the whole text. Enemy.lumov on disk still holds the error,
  // so Boss can come clean only if the server takes the superclass from the open document and
  // checks Boss again without an edit to it.
  client.Notify(
      "textDocument/didChange",
      {{"textDocument", {{"uri", FileUri(dir + "/Enemy.lumov")}, {"version", 2}}},
       {"contentChanges", {{{"text", "extends Char;\nfunction hurt() {\n  x = 1;\n}\n"}}}}});
  EXPECT_EQ(client.WaitDiagnostics(FileUri(dir + "/Boss.lumov"))["diagnostics"], json::array());
  EXPECT_EQ(client.Finish(), 0);
}

// The page lies one folder above its classes and names them with backslashes, as in
// classes\Hero.lumov. The server has to find the page from the open class and match that path to
// the file in the subfolder; otherwise $hero has no known class.
TEST(LspServer, ClassesInAFolderBelowTheirPageBelongToItsProject) {
  std::string dir = MakeScratchDir("lsp-class-folder");
  WriteFile(dir + "/main.cmml",
            "<resourcelist name=\"main\">\n <resourcelist name=\"classes\">\n"
            "  <class name=\"Hero\" src=\"classes\\Hero.lumov\"/>\n"
            "  <class name=\"Camera\" src=\"classes\\Camera.lumov\"/>\n </resourcelist>\n"
            " <resourcelist name=\"gen\">\n  <generator className=\"Hero\" name=\"$hero\"/>\n"
            " </resourcelist>\n</resourcelist>\n");
  WriteFile(dir + "/classes/Hero.lumov", "extends Char;\n// Jumps.\nfunction jump() {\n}\n");
  // The line stops after the dot and doesn't parse, which is the usual state of a text when
  // completion is asked for.
  std::string camera = "extends Char;\nfunction action() {\n  $hero.\n}\n";
  WriteFile(dir + "/classes/Camera.lumov", camera);
  TLspClient client;
  client.Initialize();
  client.Open(dir + "/classes/Camera.lumov", camera);
  // `  $hero.` is 8 characters long, so character 8 is right behind the dot.
  json items =
      client.Request("textDocument/completion", At(dir + "/classes/Camera.lumov", 2, 8))["result"];
  // Getting "jump" takes two steps: the generator element on the page gives $hero the class Hero,
  // and Hero's source gives the method. The comment above the method becomes the item's
  // documentation.
  const json* jump = Item(items, "jump");
  ASSERT_NE(jump, nullptr) << items.dump();
  EXPECT_NE(DocText(*jump).find("Jumps."), std::string::npos);
  EXPECT_EQ(client.Finish(), 0);
}

// Completion is asked for at one receiver after another, first in Director as it is and then in
// Ship with probe lines appended. The negative checks matter as much as the positive ones: they
// show that the list follows the receiver and isn't simply every known name.
TEST(LspServer, CompletionOffersTheMembersOfTheReceiversClassWithTheirDocs) {
  std::string dir = Showcase("lsp-completion");
  std::string director = ReadFile(dir + "/Director.lumov");
  TLspClient client;
  client.Initialize(
      {{"textDocument",
        {{"completion", {{"completionItem", {{"documentationFormat", {"markdown"}}}}}}}}});
  client.Open(dir + "/Director.lumov", director);
  // "$ship." has 6 characters, so column + 6 is the place behind the dot, with the method name
  // still to its right.
  auto [line, column] = Find(director, "$ship.hit();");
  json items = client.Request("textDocument/completion",
                              At(dir + "/Director.lumov", line, column + 6))["result"];
  std::vector<std::string> labels = Labels(items);
  // Ship's own methods, then what it inherits from Char and Sprite.
  for (const char* m : {"hit", "touches", "action", "die", "drawPattern", "setPos", "getkey"}) {
    EXPECT_NE(std::find(labels.begin(), labels.end(), m), labels.end()) << m;
  }
  const json* drawPattern = Item(items, "drawPattern");
  ASSERT_NE(drawPattern, nullptr);
  // The detail names the class that declares the method, here a kernel class two steps up from
  // Ship.
  EXPECT_NE((*drawPattern)["detail"].get<std::string>().find("classes.scr.Sprite"),
            std::string::npos);
  EXPECT_NE(DocText(*drawPattern).find("pattern"), std::string::npos);
  EXPECT_NE(DocText(*Item(items, "touches")).find("radius r"), std::string::npos);

  // Receivers whose class the source shows: this, a field assigned new C(...).
  std::string ship = ReadFile(dir + "/Ship.lumov");
  // The appended functions give known lines relative to `  this.`, called probe: "function blank()
  // {" is at probe - 4, its empty line at probe - 3, and joy, getkey and Sprite follow at probe +
  // 1 to probe + 3. Adding or removing a line here shifts the requests below.
  std::string edited =
      ship +
      "function blank() {\n  \n}\nfunction probe() {\n  this.\n  joy.\n  getkey(\n  Sprite.\n}\n";
  client.Open(dir + "/Ship.lumov", edited);
  // Find answers the first match, so Ship.lumov itself must not contain this text with its two
  // leading spaces, or all the probe lines are off. The columns used below are line lengths: 7 for
  // `  this.`, 6 for `  joy.`, 9 for `  getkey(` and `  Sprite.`.
  auto [probe, unused] = Find(edited, "  this.");
  (void)unused;
  std::vector<std::string> onThis = Labels(
      client.Request("textDocument/completion", At(dir + "/Ship.lumov", probe, 7))["result"]);
  EXPECT_NE(std::find(onThis.begin(), onThis.end(), "touches"), onThis.end());
  EXPECT_NE(std::find(onThis.begin(), onThis.end(), "fillRect"), onThis.end());
  std::vector<std::string> onJoy = Labels(
      client.Request("textDocument/completion", At(dir + "/Ship.lumov", probe + 1, 6))["result"]);
  EXPECT_NE(std::find(onJoy.begin(), onJoy.end(), "left"), onJoy.end());
  // "touches" belongs to Ship, so seeing it here would mean the server fell back on the enclosing
  // class instead of the class of joy.
  EXPECT_EQ(std::find(onJoy.begin(), onJoy.end(), "touches"), onJoy.end());
  // getkey( offers the key names, each inserting its code.
  json keys =
      client.Request("textDocument/completion", At(dir + "/Ship.lumov", probe + 2, 9))["result"];
  const json* left = Item(keys, "LEFT");
  ASSERT_NE(left, nullptr);
  EXPECT_EQ((*left)["insertText"], "37");
  // A class name: that class's members with their docs.
  json onSprite =
      client.Request("textDocument/completion", At(dir + "/Ship.lumov", probe + 3, 9))["result"];
  ASSERT_NE(Item(onSprite, "setPos"), nullptr);
  EXPECT_NE(DocText(*Item(onSprite, "setPos")).find("Moves the sprite"), std::string::npos);
  // Sprite is an ancestor of Ship: members go down to subclasses, never up, so Ship's method must
  // be missing.
  EXPECT_EQ(Item(onSprite, "touches"), nullptr);
  // Where a name is being declared nothing is offered.
  EXPECT_EQ(client.Request("textDocument/completion",
                           At(dir + "/Ship.lumov", probe - 4, 9))["result"]["items"],
            json::array());
  // On an empty line: keywords, classes with their docs, own members, page globals.
  json all =
      client.Request("textDocument/completion", At(dir + "/Ship.lumov", probe - 3, 2))["result"];
  std::vector<std::string> general = Labels(all);
  // One name or more for each source of proposals: keywords, a kernel class, a class of the
  // project, a method and a field of Ship, and two globals declared by the page.
  for (const char* l :
       {"while", "return", "Sprite", "Director", "touches", "$director", "$pat_sheet", "blink"}) {
    EXPECT_NE(std::find(general.begin(), general.end(), l), general.end()) << l;
  }
  EXPECT_NE(DocText(*Item(all, "Sprite")).find("Something on the game screen"), std::string::npos);
  EXPECT_EQ(client.Finish(), 0);
}

// The same cursor place is asked for hover and for definition, for a kernel method, a class name
// and a page global in turn. The expected places are looked up in the target files with Find, so
// edits to those files don't break the test as long as the searched text stays.
TEST(LspServer, HoverAndDefinitionReachIntoTheKernelLibrary) {
  std::string dir = Showcase("lsp-hover");
  std::string ship = ReadFile(dir + "/Ship.lumov");
  TLspClient client;
  client.Initialize(
      {{"textDocument", {{"hover", {{"contentFormat", {"markdown", "plaintext"}}}}}}});
  client.Open(dir + "/Ship.lumov", ship);
  auto [line, column] = Find(ship, "drawPattern(x, y");
  // The cursor is put 3 characters into the name while the range must start at its first
  // character: hover covers the whole word, wherever in it the cursor stands.
  json hover =
      client.Request("textDocument/hover", At(dir + "/Ship.lumov", line, column + 3))["result"];
  std::string text = hover["contents"]["value"];
  EXPECT_NE(text.find("function drawPattern(px, py, pattern, mirror, depth)"), std::string::npos)
      << text;
  EXPECT_NE(text.find("classes.scr.Sprite"), std::string::npos) << text;
  EXPECT_EQ(hover["range"]["start"], Position(line, column));

  json where = client.Request("textDocument/definition",
                              At(dir + "/Ship.lumov", line, column + 3))["result"];
  // The client names the build folder as home, so definitions lead to the library copied there and
  // not to the one in the source tree.
  std::string kernelSprite = std::string(LUMOV_BUILD_DIR) + "/Kernel/classes/scr/Sprite.lumov";
  EXPECT_EQ(where["uri"], FileUri(kernelSprite));
  auto [defLine, defColumn] = Find(ReadFile(kernelSprite), "function drawPattern(");
  // "function " is 9 characters long, so the expected start is the method's name and not the
  // keyword.
  EXPECT_EQ(where["range"]["start"], Position(defLine, defColumn + 9));

  // A class name: its doc; the definition is its source.
  auto [extendsLine, extendsColumn] = Find(ship, "extends Char;");
  // "extends " takes 8 characters, so column + 9 is the second letter of "Char".
  json onClass = client.Request("textDocument/hover",
                                At(dir + "/Ship.lumov", extendsLine, extendsColumn + 9))["result"];
  EXPECT_NE(onClass["contents"]["value"].get<std::string>().find("classes.game.Char"),
            std::string::npos);
  json classDef = client.Request("textDocument/definition",
                                 At(dir + "/Ship.lumov", extendsLine, extendsColumn + 9))["result"];
  EXPECT_EQ(classDef["uri"],
            FileUri(std::string(LUMOV_BUILD_DIR) + "/Kernel/classes/game/Char.lumov"));
  // A global the page's generator makes: the page file.
  auto [gLine, gColumn] = Find(ship, "$director.over");
  json global = client.Request("textDocument/definition",
                               At(dir + "/Ship.lumov", gLine, gColumn + 3))["result"];
  EXPECT_EQ(global["uri"], FileUri(dir + "/game.cmml"));
  // The search includes the quotes to hit the attribute's value and no other mention; the + 1 then
  // steps over the opening quote.
  auto [pageLine, pageColumn] = Find(ReadFile(dir + "/game.cmml"), "\"$director\"");
  EXPECT_EQ(global["range"]["start"], Position(pageLine, pageColumn + 1));
  // Nothing under the cursor: no hover.
  EXPECT_TRUE(
      client.Request("textDocument/hover", At(dir + "/Ship.lumov", 3, 0))["result"].is_null());
  EXPECT_EQ(client.Finish(), 0);
}

// One server with the project folder as its root answers for references, symbols and signature
// help. Most answers involve files that aren't open at that moment, so they have to come from the
// server's own reading of the project.
TEST(LspServer, ReferencesSymbolsAndSignatureHelpAcrossTheProject) {
  std::string dir = Showcase("lsp-references");
  std::string ship = ReadFile(dir + "/Ship.lumov");
  std::string faller = ReadFile(dir + "/Faller.lumov");
  TLspClient client;
  client.Initialize(
      {{"textDocument", {{"documentSymbol", {{"hierarchicalDocumentSymbolSupport", true}}}}}},
      json::object(), FileUri(dir));
  client.Open(dir + "/Ship.lumov", ship);
  auto [line, column] = Find(ship, "function touches");
  // 9 characters of "function " and one more: the cursor is inside the name "touches".
  json params = At(dir + "/Ship.lumov", line, column + 10);
  params["context"] = {{"includeDeclaration", true}};
  json refs = client.Request("textDocument/references", params)["result"];
  std::set<std::string> files;
  for (const json& r : refs) files.insert(r["uri"]);
  // The declaration in Ship and the one call in Faller. With includeDeclaration off just the call
  // is left, hence the size of 1 below.
  EXPECT_EQ(refs.size(), 2u) << refs.dump();
  EXPECT_TRUE(files.count(FileUri(dir + "/Faller.lumov")));
  EXPECT_TRUE(files.count(FileUri(dir + "/Ship.lumov")));
  params["context"]["includeDeclaration"] = false;
  EXPECT_EQ(client.Request("textDocument/references", params)["result"].size(), 1u);

  // A class: where the classes and the pages name it.
  std::string directorText = ReadFile(dir + "/Director.lumov");
  auto [newLine, newColumn] = Find(directorText, "new Faller(");
  client.Open(dir + "/Director.lumov", directorText);
  // "new " is 4 characters, so + 5 is inside the class name.
  json classParams = At(dir + "/Director.lumov", newLine, newColumn + 5);
  classParams["context"] = {{"includeDeclaration", true}};
  std::set<std::string> classFiles;
  json classRefs = client.Request("textDocument/references", classParams);
  for (const json& r : classRefs["result"]) classFiles.insert(r["uri"]);
  EXPECT_TRUE(classFiles.count(FileUri(dir + "/Director.lumov"))) << classRefs.dump();
  EXPECT_TRUE(classFiles.count(FileUri(dir + "/game.cmml")));

  json symbols =
      client.Request("textDocument/documentSymbol",
                     {{"textDocument", {{"uri", FileUri(dir + "/Ship.lumov")}}}})["result"];
  std::vector<std::string> names;
  for (const json& s : symbols) names.push_back(s["name"]);
  for (const char* n : {"onGenerate", "action", "touches", "hit", "draw", "speed", "blink"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
  }
  json found = client.Request("workspace/symbol", {{"query", "touch"}})["result"];
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found[0]["name"], "touches");
  EXPECT_EQ(found[0]["location"]["uri"], FileUri(dir + "/Ship.lumov"));
  // The query is in lower case while the method is drawPattern, so matching ignores case. The
  // kernel's members are searched as well as the project's.
  json kernel = client.Request("workspace/symbol", {{"query", "drawpattern"}})["result"];
  ASSERT_FALSE(kernel.empty());
  EXPECT_EQ(kernel[0]["containerName"], "classes.scr.Sprite");
  // The letters of the query occur in drawPattern in this order with one left out between "r" and
  // "w"; they needn't be adjacent to match.
  json letters = client.Request("workspace/symbol", {{"query", "drwpat"}})["result"];
  ASSERT_FALSE(letters.empty());
  EXPECT_EQ(letters[0]["name"], "drawPattern");

  // A folder that holds projects: their classes too, none open.
  std::string holder = MakeScratchDir("lsp-nested-projects");
  // The project now sits one level below the folder handed over as root, so its page isn't found
  // by looking in the root alone. A second client is needed, since the root is given at
  // initialize.
  std::filesystem::copy(dir, holder + "/game", std::filesystem::copy_options::recursive);
  TLspClient above;
  above.Initialize(json::object(), json::object(), FileUri(holder));
  json nested = above.Request("workspace/symbol", {{"query", "touches"}})["result"];
  ASSERT_FALSE(nested.empty());
  EXPECT_EQ(nested[0]["location"]["uri"], FileUri(holder + "/game/Ship.lumov"));
  EXPECT_EQ(above.Finish(), 0);

  // Inside $ship.touches(x, y, 12): the second parameter.
  client.Open(dir + "/Faller.lumov", faller);
  auto [callLine, callColumn] = Find(faller, "touches(x, y, 12)");
  // In "touches(x, y, 12)" offset 11 is the "y". One comma lies before it, so the active parameter
  // is 1, counted from 0. The label shows the names of the declaration, not the arguments of the
  // call.
  json help = client.Request("textDocument/signatureHelp",
                             At(dir + "/Faller.lumov", callLine, callColumn + 11))["result"];
  EXPECT_EQ(help["signatures"][0]["label"], "touches(px, py, r)");
  EXPECT_EQ(help["activeParameter"], 1);
  EXPECT_NE(help["signatures"][0]["documentation"]["value"].get<std::string>().find("radius"),
            std::string::npos);
  EXPECT_EQ(client.Finish(), 0);
}

// Rename answers a set of edits per file and changes nothing itself. The test never applies them,
// so the server's texts stay as they were and places found in ship remain good for all the
// requests that follow.
TEST(LspServer, RenameChangesAMethodAcrossTheProjectAndRefusesKernelMembers) {
  std::string dir = Showcase("lsp-rename");
  std::string ship = ReadFile(dir + "/Ship.lumov");
  TLspClient client;
  client.Initialize();
  client.Open(dir + "/Ship.lumov", ship);
  auto [line, column] = Find(ship, "function hit()");
  json params = At(dir + "/Ship.lumov", line, column + 10);
  params["newName"] = "takeHit";
  json changes = client.Request("textDocument/rename", params)["result"]["changes"];
  ASSERT_TRUE(changes.contains(FileUri(dir + "/Director.lumov"))) << changes.dump();
  // Ship holds only the declaration of hit, so there is one edit; the call lies in Director, which
  // isn't open and is found on disk.
  ASSERT_EQ(changes[FileUri(dir + "/Ship.lumov")].size(), 1u);
  EXPECT_EQ(changes[FileUri(dir + "/Ship.lumov")][0]["newText"], "takeHit");
  auto [callLine, callColumn] = Find(ReadFile(dir + "/Director.lumov"), "$ship.hit()");
  // The edit has to start behind "$ship.", 6 characters in, and leave the receiver alone.
  EXPECT_EQ(changes[FileUri(dir + "/Director.lumov")][0]["range"]["start"],
            Position(callLine, callColumn + 6));

  params["newName"] = "while";
  // -32803 is the protocol's code for a well-formed request that can't be carried out. Here the
  // new name is a keyword, which would leave sources that don't parse.
  EXPECT_EQ(client.Request("textDocument/rename", params)["error"]["code"], -32803);
  auto [drawLine, drawColumn] = Find(ship, "drawPattern(x");
  json kernelMember = At(dir + "/Ship.lumov", drawLine, drawColumn + 2);
  kernelMember["newName"] = "paint";
  // The method is declared in the kernel library, outside the project, so renaming it from here is
  // refused although the call is in Ship.
  EXPECT_EQ(client.Request("textDocument/rename", kernelMember)["error"]["code"], -32803);
  // x is a field of Sprite, however often Ship assigns it.
  auto [xLine, xColumn] = Find(ship, "x += dx;");
  json inherited = At(dir + "/Ship.lumov", xLine, xColumn);
  inherited["newName"] = "left";
  EXPECT_EQ(client.Request("textDocument/rename", inherited)["error"]["code"], -32803);

  // A global the page declares: its classes and the page file.
  auto [gLine, gColumn] = Find(ship, "$ship = this;");
  json global = At(dir + "/Ship.lumov", gLine, gColumn + 2);
  global["newName"] = "$player";
  json renamed = client.Request("textDocument/rename", global)["result"]["changes"];
  EXPECT_TRUE(renamed.contains(FileUri(dir + "/Faller.lumov"))) << renamed.dump();
  ASSERT_TRUE(renamed.contains(FileUri(dir + "/game.cmml"))) << renamed.dump();
  auto [pageLine, pageColumn] = Find(ReadFile(dir + "/game.cmml"), "\"$ship\"");
  // The edit begins at the "$" behind the quote, so the sign is part of the replaced name and the
  // new name has to bring its own.
  EXPECT_EQ(renamed[FileUri(dir + "/game.cmml")][0]["range"]["start"],
            Position(pageLine, pageColumn + 1));
  global["newName"] = "player";
  // Without the "$" the new name would no longer be a global's, so it is refused.
  EXPECT_EQ(client.Request("textDocument/rename", global)["error"]["code"], -32803);
  EXPECT_EQ(client.Finish(), 0);
}

// Every class source of the repository: formatting it through the server
// is idempotent, keeps its tokens and compiles to the same code.
TEST(LspServer, FormattingEveryClassOfTheRepositoryIsIdempotentAndCompilesTheSame) {
  std::vector<std::string> sources;
  for (const char* top : {"examples", "kernel", "tests", "fuzz", "docs", "bench"}) {
    std::string root = std::string(LUMOV_SOURCE_DIR) + "/" + top;
    // A folder may be absent from a checkout, and the iterator would throw on a missing path.
    if (!std::filesystem::exists(root)) continue;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
      if (e.is_regular_file() && e.path().extension() == ".lumov") sources.push_back(e.path());
    }
  }
  // Guards against a wrong root: with few or no sources the loop below would pass without having
  // tested anything.
  ASSERT_GT(sources.size(), 50u);
  std::string scratch = MakeScratchDir("lsp-format-all");
  TLspClient client;
  client.Initialize();
  int changed = 0;
  for (size_t i = 0; i < sources.size(); ++i) {
    SCOPED_TRACE(sources[i]);
    // An editor shows a code page 932 source decoded, and saves it so again.
    std::string original = ReadFile(sources[i]);
    // There is no mark of the encoding in a source: bytes that aren't valid UTF-8 are taken for
    // code page 932. The flag is kept to write the formatted text back the same way.
    bool cp932 = !IsValidUtf8(original);
    if (cp932) original = Cp932ToUtf8(original);
    // Every source gets a numbered folder, so equal file names from different places don't
    // collide, while the file name itself stays the same for the compiler. The document is opened
    // before anything exists on disk under this path.
    std::string copy = scratch + "/" + std::to_string(i) + "/" +
                       std::filesystem::path(sources[i]).filename().string();
    client.Open(copy, original);
    json format = {{"textDocument", {{"uri", FileUri(copy)}}},
                   {"options", {{"tabSize", 2}, {"insertSpaces", true}}}};
    json edits = client.Request("textDocument/formatting", format)["result"];
    ASSERT_TRUE(edits.is_array());
    // No edits means the source is already in the style; there is nothing to compare then.
    if (edits.empty()) continue;
    ++changed;
    // One edit carries the complete new text, which is why newText alone can be used as the
    // formatted document.
    ASSERT_EQ(edits.size(), 1u);
    std::string formatted = edits[0]["newText"];
    // The server has to hold the formatted text before it is asked again; an empty answer to the
    // same request then proves that a second pass changes nothing.
    client.Notify("textDocument/didChange",
                  {{"textDocument", {{"uri", FileUri(copy)}, {"version", 2}}},
                   {"contentChanges", {{{"text", formatted}}}}});
    EXPECT_EQ(client.Request("textDocument/formatting", format)["result"], json::array());
    // The same code before and after: compiled with the classes beside it.
    std::vector<std::string> args{"compile", "--home", LUMOV_BUILD_DIR};
    // The source under test must stay at index 0, where its formatted copy takes its place later.
    // The siblings are collected once and used for both runs, because the order of a directory
    // listing is unspecified and could otherwise differ between the two command lines.
    std::vector<std::string> withSiblings{sources[i]};
    for (const auto& e :
         std::filesystem::directory_iterator(std::filesystem::path(sources[i]).parent_path())) {
      if (e.path().extension() == ".lumov" && e.path() != sources[i])
        withSiblings.push_back(e.path());
    }
    std::vector<std::string> before = args;
    before.insert(before.end(), withSiblings.begin(), withSiblings.end());
    TCommandResult a = RunLumovDev(before);
    // Written in the encoding of the source, so that layout is the one difference between the two
    // compilations.
    WriteFile(copy, cp932 ? Utf8ToCp932(formatted) : formatted);
    withSiblings[0] = copy;
    std::vector<std::string> after = args;
    after.insert(after.end(), withSiblings.begin(), withSiblings.end());
    TCommandResult b = RunLumovDev(after);
    // The exit codes are compared with each other and not with 0: a source that doesn't compile by
    // itself has to fail the same way after formatting. The error output is left out, as its
    // messages carry lines and columns, which formatting moves.
    EXPECT_EQ(a.exitCode, b.exitCode);
    EXPECT_EQ(a.out, b.out);
  }
  // Shows that at least one source really went through the comparison and not all were skipped as
  // already formatted.
  EXPECT_GT(changed, 0);
  EXPECT_EQ(client.Finish(), 0);
}

// One small source sets out the layout rules: a statement per line, two spaces for each level,
// spaces around binary operators but not after the unary minus in `b * -2`, the comment kept
// behind its brace, and three blank lines between functions reduced to one.
TEST(LspServer, FormattingLaysAClassOutInTheLibrarysStyle) {
  std::string dir = MakeScratchDir("lsp-format-style");
  std::string path = dir + "/Messy.lumov";
  std::string messy =
      "extends Object;\nfunction f(a,b){var x;x=a+b*-2;if(x>1){print(\"x\");}else{x++;}"
      "return x;}  // done\n\n\n\nfunction g() {\n      return f(1,\n            2);\n}\n";
  TLspClient client;
  client.Initialize();
  client.Open(path, messy);
  json edits = client.Request("textDocument/formatting",
                              {{"textDocument", {{"uri", FileUri(path)}}},
                               {"options", {{"tabSize", 2}, {"insertSpaces", true}}}})["result"];
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_EQ(edits[0]["newText"],
            "extends Object;\nfunction f(a, b) {\n  var x;\n  x = a + b * -2;\n  if (x > 1) {\n"
            "    print(\"x\");\n  } else {\n    x++;\n  }\n  return x;\n}  // done\n\n"
            "function g() {\n  return f(1,\n            2);\n}\n");
  EXPECT_EQ(edits[0]["range"]["start"], Position(0, 0));
  EXPECT_EQ(edits[0]["range"]["end"], Position(9, 0));
  EXPECT_EQ(client.Finish(), 0);
}

// Frames and messages that are not valid requests get the protocol's
// errors, and the server goes on serving.
TEST(LspServer, MalformedMessagesGetProtocolErrorsNotACrash) {
  struct TCase {
    const char* name;
    // Sent byte for byte, header included, so a case can break the framing as well as the body.
    std::string frame;
    // The id expected in the answer: null where the server can't read one. In the first case the
    // body does contain an id, but it isn't complete JSON and so the id is lost.
    json id;
    int code;
  };
  // Content-Length counts the bytes of the body, which is what size() gives; the empty line ends
  // the header.
  auto frame = [](const std::string& body) {
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  };
  // The codes are those of JSON-RPC: -32700 for what can't be parsed, -32600 for an invalid
  // request, -32601 for an unknown method, -32602 for wrong parameters. The two frames with a
  // missing or unreadable length have no body, so the server must answer at the empty line and not
  // wait for more. The "no jsonrpc" case names shutdown, which must be refused without being
  // carried out, as later cases still expect service.
  const TCase cases[] = {
      {"not json", frame("{\"jsonrpc\": \"2.0\", \"id\": 1,"), nullptr, -32700},
      {"no length", "Content-Type: application/json\r\n\r\n", nullptr, -32700},
      {"bad length", "Content-Length: many\r\n\r\n", nullptr, -32700},
      {"not an object", frame("42"), nullptr, -32600},
      {"empty batch", frame("[]"), nullptr, -32600},
      {"no jsonrpc", frame("{\"id\": 7, \"method\": \"shutdown\"}"), 7, -32600},
      {"method not a string", frame("{\"jsonrpc\": \"2.0\", \"id\": 8, \"method\": 3}"), 8, -32600},
      {"unknown method", frame("{\"jsonrpc\": \"2.0\", \"id\": 9, \"method\": \"lumov/none\"}"), 9,
       -32601},
      {"params missing",
       frame("{\"jsonrpc\": \"2.0\", \"id\": 10, \"method\": \"textDocument/hover\","
             " \"params\": {}}"),
       10, -32602},
      {"position not numbers",
       frame(
           "{\"jsonrpc\": \"2.0\", \"id\": 11, \"method\": \"textDocument/hover\", \"params\":"
           " {\"textDocument\": {\"uri\": \"file:///none.lumov\"}, \"position\": {\"line\": \"a\","
           " \"character\": 0}}}"),
       11, -32602},
  };
  TLspClient client;
  // Before initialize a request is refused.
  client.SendRaw(frame("{\"jsonrpc\": \"2.0\", \"id\": 0, \"method\": \"textDocument/hover\"}"));
  // Read and not Request, because the message was sent raw and its id isn't one the client
  // counted.
  json early = client.Read();
  EXPECT_EQ(early["id"], 0);
  // -32002 is the protocol's code for a server that hasn't been initialized. The refusal mustn't
  // spoil the session: the regular initialize follows on the same connection.
  EXPECT_EQ(early["error"]["code"], -32002);
  client.Initialize();
  // All cases run in one session, so each bad message also has to leave the stream in step for the
  // next one; a wrongly skipped byte would show up in the following case.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    client.SendRaw(c.frame);
    json reply = client.Read();
    // Read gives null when the server's output has ended, so a crash stops the test here with a
    // clear message.
    ASSERT_TRUE(reply.is_object()) << "the server stopped";
    EXPECT_EQ(reply["jsonrpc"], "2.0");
    EXPECT_EQ(reply["id"], c.id);
    EXPECT_EQ(reply["error"]["code"], c.code) << reply.dump();
  }
  // A request whose cancel came first is answered as cancelled; the cancel
  // itself is a notification and gets no answer.
  client.Notify("$/cancelRequest", {{"id", 500}});
  client.SendRaw(
      frame("{\"jsonrpc\": \"2.0\", \"id\": 500, \"method\": \"workspace/symbol\","
            " \"params\": {\"query\": \"x\"}}"));
  // -32800 is the code for a cancelled request. Since this reads the very next message, an answer
  // to the notification itself would be caught here too.
  EXPECT_EQ(client.Read()["error"]["code"], -32800);
  // A stream of bytes without a line end is not held on to: parse errors,
  // then the next request is answered.
  client.SendRaw(std::string(200000, 'x') + "\r\n\r\n");
  json next = client.Read();
  EXPECT_EQ(next["error"]["code"], -32700) << next.dump();
  // Still serving.
  json symbols = client.Request("workspace/symbol", {{"query", "drawPattern"}});
  EXPECT_TRUE(symbols["result"].is_array());
  EXPECT_EQ(client.Finish(), 0);
}

// The empty home takes the kernel classes away. The server has to warn once about it and still
// check documents, with the kernel's classes then reported as undefined.
TEST(LspServer, WithoutAKernelLibraryTheServerSaysSoAndStillChecks) {
  std::string home = MakeScratchDir("lsp-no-kernel-home");
  std::string dir = MakeScratchDir("lsp-no-kernel");
  std::string text = "// A walker.\nextends Char;\n";
  TLspClient client;
  // The home option keeps the client from naming the build folder, where a library would be found.
  client.Initialize(json::object(), {{"home", home}});
  json log = client.WaitNotification("window/logMessage");
  // 2 is the protocol's message type for a warning.
  EXPECT_EQ(log["type"], 2);
  EXPECT_NE(log["message"].get<std::string>().find("no kernel library below " + home),
            std::string::npos);
  client.Open(dir + "/Walker.lumov", text);
  json d = client.WaitDiagnostics(FileUri(dir + "/Walker.lumov"))["diagnostics"];
  ASSERT_EQ(d.size(), 1u) << d.dump();
  EXPECT_EQ(d[0]["message"], "Walker:Char is undefined.");
  // The compiler's place, the start of the file: its first character.
  EXPECT_EQ(d[0]["range"]["start"], Position(0, 0));
  EXPECT_EQ(d[0]["range"]["end"], Position(0, 1));
  EXPECT_EQ(client.Finish(), 0);
}

// Status 0 is kept for a shutdown request followed by exit, which is what Finish does. Both ways
// of leaving that out are tried: exit alone, and the input closed with no farewell at all.
TEST(LspServer, ExitWithoutShutdownEndsWithStatusOne) {
  TLspClient client;
  client.Initialize();
  client.Notify("exit", nullptr);
  EXPECT_EQ(client.CloseAndWait(), 1);
  TLspClient closed;
  closed.Initialize();
  EXPECT_EQ(closed.CloseAndWait(), 1);
}

}  // namespace
}  // namespace lumov::testing
