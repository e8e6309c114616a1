// Typical mistakes of a game author, played as a person plays a game
// (`lumov --headless GAME`): each shows its file and line on standard error
// with the source line and a caret, run-time errors with their call stack,
// and the exit code tells whether the game could start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "integration/cli_runner.h"

namespace lumov::testing {
namespace {

// A project with a single page, main, which mainPage makes the start page. The page's src is a
// bare file name, so WriteGame puts main.cmml next to the project file.
const char* const kProject =
    "<resourcelist name=\"project\">\n"
    " <resourcelist name=\"pages\">\n"
    "<page name=\"main\" src=\"main.cmml\"/>\n"
    " </resourcelist>\n"
    " <resourcelist name=\"params\">\n"
    "  <param name=\"mainPage\" value=\"main\"/>\n"
    " </resourcelist>\n"
    "</resourcelist>\n";

// extra goes between the class list and the generators, so patterns added by a test stand ahead of
// the objects. The ship's script reaches the score object by its global name, $hud.
std::string Page(const std::string& extra = "") {
  return "<resourcelist name=\"main\">\n"
         " <resourcelist name=\"classes\">\n"
         "  <class name=\"Hud\" src=\"Hud.lumov\" category=\"game\"/>\n"
         "  <class name=\"Ship\" src=\"Ship.lumov\" category=\"game\"/>\n"
         " </resourcelist>\n" +
         extra +
         " <resourcelist name=\"gen\">\n"
         "<generator className=\"Hud\" name=\"$hud\"/>\n"
         "<generator className=\"Ship\" name=\"$ship\" inst_x=\"100\" inst_y=\"100\"/>\n"
         " </resourcelist>\n"
         "</resourcelist>\n";
}

// The correct partner for the mistakes: score and addScore are the names that the field-name and
// method-name cases misspell as scroe and addScor.
const char* const kHud =
    "extends Char;\n"
    "\n"
    "function onGenerate() {\n"
    "  score = 0;\n"
    "}\n"
    "\n"
    "function addScore(n) {\n"
    "  score += n;\n"
    "  return score;\n"
    "}\n";

// The ship's source with line 4 and line 9 given; the rest is fixed:
//   1 extends Char;           6 }
//   2                         7
//   3 function onGenerate() { 8 function action() {
//   4 <line4>                 9 <line9>
//   5   print("ready");      10 }
std::string Ship(const std::string& line4, const std::string& line9,
                 const std::string& lineEnd = "\n", const std::string& more = "") {
  std::string s;
  for (const std::string& line :
       {std::string("extends Char;"), std::string(), std::string("function onGenerate() {"), line4,
        std::string("  print(\"ready\");"), std::string("}"), std::string(),
        std::string("function action() {"), line9, std::string("}")}) {
    s += line + lineEnd;
  }
  return s + more;
}

// Writes a complete game into a folder named after the case and answers that folder. The project
// file has the default name, so passing just the folder to Play starts the game.
std::string WriteGame(const std::string& name, const std::string& ship,
                      const std::string& page = Page()) {
  std::string dir = MakeScratchDir("mistakes-" + name);
  WriteFile(dir + "/default.lumovprj", kProject);
  WriteFile(dir + "/main.cmml", page);
  WriteFile(dir + "/Hud.lumov", kHud);
  WriteFile(dir + "/Ship.lumov", ship);
  return dir;
}

// Several frames are needed to show that a mistake in action() is reported once and not per frame.
// The home folder is the build folder whose Char.lumov CharMainLine reads, so the expected stack
// line names the same file.
TCommandResult Play(const std::vector<std::string>& args) {
  std::vector<std::string> all{"--home",          LUMOV_BUILD_DIR, "--headless",
                               "--virtual-clock", "--frames",      "3"};
  all.insert(all.end(), args.begin(), args.end());
  return RunLumov(all);
}

// A final newline adds no empty element. A carriage return stays in its line, so the
// semicolon-crlf case fails if one is copied from the source to standard error.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The line of Char.main that calls action(), read from the staged library so
// that comments added to it move nothing here.
std::string CharMainLine() {
  std::string file = std::string(LUMOV_BUILD_DIR) + "/Kernel/classes/game/Char.lumov";
  std::istringstream in(ReadFile(file));
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    // The first match counts; with no match the number would be that of the file's last line.
    if (line.find("action();") != std::string::npos) break;
  }
  return "  at Char.main (" + file + ":" + std::to_string(number) + ")";
}

// Computed during static initialization, so the library has to be in the build folder before the
// test program starts.
const std::string kCharMain = CharMainLine();

struct TMistake {
  const char* name;
  std::string ship;
  // Standard error, line by line; "@" stands for the game's folder.
  std::vector<std::string> err;
  int exitCode;
  std::string out;
  // The first line with the original texts (LUMOV_LANGUAGE=original), which
  // show no notes; empty: the same as with the readable ones.
  std::string original = {};
};

// The run with the kernel's original texts, as a game or test that relies on
// them byte for byte sets them.
TCommandResult PlayWithOriginalTexts(const std::vector<std::string>& args) {
  setenv("LUMOV_LANGUAGE", "original", 1);
  TCommandResult r = Play(args);
  unsetenv("LUMOV_LANGUAGE");
  return r;
}

std::vector<std::string> WithOriginalTexts(const TMistake& c) {
  std::vector<std::string> lines;
  for (const std::string& line : c.err) {
    if (line.rfind("note: ", 0) == 0) continue;
    lines.push_back(lines.empty() && !c.original.empty() ? c.original : line);
  }
  return lines;
}

// Each search starts again at the front, so dir must not contain "@" itself, or the loop would not
// end.
std::string InGame(std::string text, const std::string& dir) {
  for (size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, dir);
  return text;
}

TEST(AuthorMistakes, EachShowsItsFileLineAndColumn) {
  const std::string ok9 = "  $hud.addScore(1);";
  const std::string missingSemicolon =
      "note: a statement ends with ';': is one missing at the end of line 4?";
  const TMistake cases[] = {
      {"semicolon-lf",
       Ship("  y = 10", ok9),
       {"@/Ship.lumov:4:7: Syntax error", "  y = 10", "      ^", missingSemicolon,
        "Initialization Failed"},
       1,
       "",
       "@/Ship.lumov:4:7: Syntax Error@/Ship.lumov"},
      {"semicolon-crlf",
       Ship("  y = 10", ok9, "\r\n"),
       {"@/Ship.lumov:4:7: Syntax error", "  y = 10", "      ^", missingSemicolon,
        "Initialization Failed"},
       1,
       "",
       "@/Ship.lumov:4:7: Syntax Error@/Ship.lumov"},
      // Columns count characters: the two double-byte characters before
      // the column are one column each, and two blanks wide under the line.
      {"semicolon-double-byte",
       Ship("  s = \"\x82\xa0\x82\xa2\" + 1", ok9),
       {"@/Ship.lumov:4:14: Syntax error", "  s = \"あい\" + 1", "               ^",
        missingSemicolon, "Initialization Failed"},
       1,
       "",
       "@/Ship.lumov:4:14: Syntax Error@/Ship.lumov"},
      // A local declared below a statement: the error stands at the last
      // token that fitted, and the note says why.
      {"var-after-statement",
       Ship("  y = 10;\n  var z;", ok9),
       {"@/Ship.lumov:4:9: Syntax error", "  y = 10;", "        ^",
        "note: locals are declared with var at the start of a method body, before its first "
        "statement",
        "Initialization Failed"},
       1,
       "",
       "@/Ship.lumov:4:9: Syntax Error@/Ship.lumov"},
      // The code generator's errors stand at their statement's ";".
      {"class-name",
       Ship("  s = new Shoot();", ok9),
       {"@/Ship.lumov:4:18: Ship:Shoot is not defined.", "  s = new Shoot();", "                 ^",
        "Initialization Failed"},
       1,
       ""},
      {"own-method-name",
       Ship("  y = 10;", "  actoin();"),
       {"@/Ship.lumov:9:11: Ship:Method actoin is undefined.", "  actoin();", "          ^",
        "note: did you mean action?", "Initialization Failed"},
       1,
       "",
       "@/Ship.lumov:9:11: Ship:Methodactoin is undefined."},
      // Run-time mistakes: reported once with the stack, and the game goes on.
      {"method-name",
       Ship("  y = 10;", "  $hud.addScor(1);"),
       {"@/Ship.lumov:9:18: Method addScor is not defined.", "  $hud.addScor(1);",
        "                 ^", "note: did you mean addScore?", "  at Ship.action (@/Ship.lumov:9)",
        kCharMain},
       0,
       "ready\n",
       "@/Ship.lumov:9:18: MethodaddScor is not defined."},
      {"field-name",
       Ship("  y = 10;", "  print($hud.scroe);"),
       {"@/Ship.lumov:9:20: Variable scroe is not defined.", "  print($hud.scroe);",
        "                   ^", "note: did you mean score?", "  at Ship.action (@/Ship.lumov:9)",
        kCharMain},
       0,
       "ready\nError #0\nError #0\nError #0\n",
       "@/Ship.lumov:9:20: Variablescroe is not defined."},
      {"global-name",
       Ship("  y = 10;", "  $hdu.addScore(1);"),
       {"@/Ship.lumov:9:19: Variable $hdu is not initialized. Method addScore cannot be called.",
        "  $hdu.addScore(1);", "                  ^", "note: did you mean $hud?",
        "  at Ship.action (@/Ship.lumov:9)", kCharMain},
       0,
       "ready\n",
       "@/Ship.lumov:9:19: Variable$hdu is not initialized. MethodaddScore cannot be called."},
      {"three-calls-deep",
       Ship("  y = 10;", "  a();", "\n",
            "function a() {\n  b();\n}\nfunction b() {\n  return c(2);\n}\n"
            "function c(n) {\n  return n / 0;\n}\n"),
       {"@/Ship.lumov:18:3: ゼロによる除算", "  return n / 0;", "  ^",
        "  at Ship.c (@/Ship.lumov:18)", "  at Ship.b (@/Ship.lumov:15)",
        "  at Ship.a (@/Ship.lumov:12)", "  at Ship.action (@/Ship.lumov:9)", kCharMain},
       0,
       "ready\n"},
  };
  for (const TMistake& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = WriteGame(c.name, c.ship);
    TCommandResult r = Play({dir});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.out, c.out);
    std::vector<std::string> expected;
    for (const std::string& line : c.err) expected.push_back(InGame(line, dir));
    EXPECT_EQ(Lines(r.err), expected) << r.err;

    // The original texts, byte for byte: the pieces glued as they are, no notes.
    TCommandResult o = PlayWithOriginalTexts({dir});
    EXPECT_EQ(o.exitCode, c.exitCode) << o.err;
    EXPECT_EQ(o.out, c.out);
    std::vector<std::string> original;
    for (const std::string& line : WithOriginalTexts(c)) original.push_back(InGame(line, dir));
    EXPECT_EQ(Lines(o.err), original) << o.err;
  }
}

// Covers what can be absent at the start: the path given, the project in a folder, the project's
// start page, and the source of one class. All end with exit code 1 and nothing on standard
// output. Standard error is compared as one string, its last newline included.
TEST(AuthorMistakes, MissingFilesAreNamed) {
  std::string dir = WriteGame("missing", Ship("  y = 10;", "  $hud.addScore(1);"));
  struct TMissing {
    const char* name;
    std::vector<std::string> args;
    std::string err;
    int exitCode;
  };
  std::string empty = MakeScratchDir("mistakes-empty");
  std::string noPage = MakeScratchDir("mistakes-nopage");
  WriteFile(noPage + "/default.lumovprj", kProject);
  std::string noClass = MakeScratchDir("mistakes-noclass");
  WriteFile(noClass + "/default.lumovprj", kProject);
  WriteFile(noClass + "/main.cmml", Page());
  WriteFile(noClass + "/Hud.lumov", kHud);
  const TMissing cases[] = {
      {"page", {dir + "/nope.cmml"}, dir + "/nope.cmml does not exist.\n", 1},
      {"folder", {dir + "/nowhere"}, dir + "/nowhere does not exist.\n", 1},
      {"project in a folder", {empty}, empty + "/default.lumovprj does not exist.\n", 1},
      {"start page", {noPage}, noPage + "/main.cmml does not exist.\n", 1},
      {"class source",
       {noClass},
       noClass + "/Ship.lumov is not found.\nInitialization Failed\n",
       1},
  };
  for (const TMissing& c : cases) {
    SCOPED_TRACE(c.name);
    TCommandResult r = Play(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(AuthorMistakes, MissingMediaGiveOneWarningAndTheGameGoesOn) {
  struct TMedia {
    const char* name;
    std::string line4;
    std::string page;
    std::string warning;
  };
  const TMedia cases[] = {
      {"sound effect", "  se = new SoundEffect(\"boom.wav\");", Page(),
       "warning: sound effect @/boom.wav does not exist."},
      {"music", "  m = new BGM(); m.play(\"theme.vnl\");", Page(),
       "warning: background music @/theme.vnl does not exist."},
      {"midi", "  m = new BGM(); m.play(\"theme.mid\");", Page(),
       "warning: MIDI music @/theme.mid does not exist."},
      {"image", "  y = 10;",
       Page(" <resourcelist name=\"patterns\">\n"
            "  <cpattern name=\"$pat_ship\" src=\"ship.png\"/>\n"
            " </resourcelist>\n"),
       "@/ship.png: No such bmp/png file."},
  };
  for (const TMedia& c : cases) {
    SCOPED_TRACE(c.name);
    // Asked for every frame, warned about once.
    std::string dir = WriteGame(std::string("media-") + c.name, Ship(c.line4, c.line4), c.page);
    TCommandResult r = Play({dir});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "ready\n");
    // The expected list has one line, so a second warning from the same statement in action()
    // fails the test.
    EXPECT_EQ(Lines(r.err), std::vector<std::string>{InGame(c.warning, dir)}) << r.err;
  }
}

}  // namespace
}  // namespace lumov::testing
