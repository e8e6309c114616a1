// The Temp folder is only a cache. A page program cut short is rebuilt; when
// Temp cannot be written (a read-only home, Temp being a file, names too
// long for the host) the page runs from memory with one warning; pages whose
// paths keep the same letters, or differ only in case, never share a program;
// six players starting at once on one empty home all run their page.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "integration/cli_runner.h"

namespace lumov::testing {
namespace {

namespace fs = std::filesystem;

// A page of one character of the class named.
std::string PageOf(const std::string& cls) {
  return "<resourcelist name=\"usr\">\n"
         " <resourcelist name=\"classes\">\n"
         "  <class name=\"" +
         cls + "\" src=\"" + cls +
         ".lumov\" category=\"\"/>\n"
         " </resourcelist>\n"
         " <resourcelist name=\"gen\">\n"
         "<generator className=\"" +
         cls +
         "\" name=\"$g\"/>\n"
         " </resourcelist>\n"
         "</resourcelist>\n";
}

std::string MakeHome(const std::string& name) {
  std::string home = MakeScratchDir(name);
  fs::copy(std::string(LUMOV_BUILD_DIR) + "/Kernel", home + "/Kernel", fs::copy_options::recursive);
  return home;
}

// A page in folder (below the home) whose character (of the class named)
// says word when it is made.
std::string PutGame(const std::string& home, const std::string& folder, const std::string& word,
                    const std::string& cls = "Greeter") {
  const std::string dir = home + "/" + folder;
  WriteFile(dir + "/page.cmml", PageOf(cls));
  WriteFile(dir + "/" + cls + ".lumov",
            "extends Char;\nfunction onGenerate() {\n  print(\"" + word + "\");\n}\n");
  return dir + "/page.cmml";
}

TCommandResult Play(const std::string& home, const std::string& page) {
  return RunLumov({"--home", home, "--headless", "--virtual-clock", "--frames", "2", page});
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::vector<fs::path> PagePrograms(const std::string& home) {
  std::vector<fs::path> found;
  if (!fs::is_directory(home + "/Temp")) return found;
  for (const auto& e : fs::directory_iterator(home + "/Temp")) {
    if (e.path().filename().string().starts_with("i122_")) found.push_back(e.path());
  }
  return found;
}

TEST(PageCacheFaults, APageProgramCutShortOrDamagedIsRebuilt) {
  const std::string home = MakeHome("cache-cut");
  const std::string page = PutGame(home, "game", "hello");
  auto first = Play(home, page);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  ASSERT_EQ(first.out, "hello\n");
  const std::vector<fs::path> programs = PagePrograms(home);
  ASSERT_EQ(programs.size(), 1u);
  const std::string whole = ReadFile(programs[0].string());
  std::string changed = whole;
  changed[whole.find("$g")] = 'X';
  for (const auto& [name, damaged] :
       {std::pair<const char*, std::string>{"empty", ""},
        {"cut after its first line", whole.substr(0, whole.find('\n') + 1)},
        {"cut in half", whole.substr(0, whole.size() / 2)},
        {"without its last byte", whole.substr(0, whole.size() - 1)},
        {"a byte changed", changed}}) {
    WriteFile(programs[0].string(), damaged);
    auto r = Play(home, page);
    EXPECT_EQ(r.exitCode, 0) << name << r.err;
    EXPECT_EQ(r.out, "hello\n") << name << r.err;
    EXPECT_EQ(ReadFile(programs[0].string()), whole) << name;
  }
}

// Where Temp cannot be written the page runs all the same, and says once why
// its program is not kept.
TEST(PageCacheFaults, APageRunsFromMemoryWhenTempCannotBeWritten) {
  struct TCase {
    const char* name;
    std::string folder;  // of the game, below the home
    bool tempIsAFile;
  };
  const std::string longName(255, 'n');
  std::string nested;
  for (int i = 0; i < 5; ++i) nested += std::string(60, static_cast<char>('a' + i)) + "/";
  for (const TCase& c :
       {TCase{"Temp is a file", "game", true}, TCase{"a folder name of 255 bytes", longName, false},
        TCase{"five nested folders of 60 letters", nested + "game", false}}) {
    const std::string home =
        MakeHome(std::string("cache-unwritable-") + c.name[0] + std::to_string(c.folder.size()));
    if (c.tempIsAFile) WriteFile(home + "/Temp", "not a folder");
    const std::string page = PutGame(home, c.folder, "still runs");
    for (int run = 0; run < 2; ++run) {
      auto r = Play(home, page);
      EXPECT_EQ(r.exitCode, 0) << c.name << r.err;
      EXPECT_EQ(r.out, "still runs\n") << c.name << r.err;
      if (c.tempIsAFile) {
        EXPECT_EQ(Count(r.err, "cannot be written; the page runs from memory."), 1u)
            << c.name << r.err;
      } else {
        // A long path takes a bounded name with a hash: the program is kept.
        EXPECT_EQ(Count(r.err, "the page runs from memory"), 0u) << c.name << r.err;
      }
    }
    if (!c.tempIsAFile) {
      const std::vector<fs::path> programs = PagePrograms(home);
      ASSERT_EQ(programs.size(), 1u) << c.name;
      EXPECT_LE(programs[0].filename().string().size(), 255u);
    }
  }
}

TEST(PageCacheFaults, AReadOnlyHomeRunsItsPageFromMemory) {
  const std::string home = MakeHome("cache-read-only");
  const std::string page = PutGame(home, "game", "read only");
  // The game as it is handed out (its project file made by a first run), on
  // a home whose cache is cold.
  ASSERT_EQ(Play(home, page).exitCode, 0);
  fs::remove_all(home + "/Temp");
  if (mount(home.c_str(), home.c_str(), nullptr, MS_BIND, nullptr) != 0)
    GTEST_SKIP() << "cannot mount here";
  if (mount(nullptr, home.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
    umount2(home.c_str(), MNT_DETACH);
    GTEST_SKIP() << "cannot mount read-only here";
  }
  auto r = Play(home, page);
  umount2(home.c_str(), MNT_DETACH);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "read only\n") << r.err;
  EXPECT_EQ(Count(r.err, "cannot be written; the page runs from memory."), 1u) << r.err;
}

// Paths whose kept letters are the same, or that differ only in case, are
// different pages: each runs its own program.
TEST(PageCacheFaults, PagesWhosePathsKeepTheSameLettersNeverShareAProgram) {
  const std::string home = MakeHome("cache-collide");
  const std::vector<std::pair<std::string, std::string>> games = {
      {"a b", "first"},
      {"ab", "second"},
      {"Ab", "third"},
      {"\xe3\x81\x82\xe3\x81\x84", "fourth"},
      {"\xe3\x81\x86\xe3\x81\x88", "fifth"}};
  // Each game's class has a name of its own: a program of another page would
  // make a character of a class this page does not have.
  for (const auto& [folder, word] : games) PutGame(home, folder, word, "G" + word);
  for (int round = 0; round < 2; ++round) {
    for (const auto& [folder, word] : games) {
      auto r = Play(home, home + "/" + folder + "/page.cmml");
      EXPECT_EQ(r.exitCode, 0) << folder << r.err;
      EXPECT_EQ(r.out, word + "\n") << folder << " round " << round << r.err;
    }
  }
}

TEST(PageCacheFaults, SixPlayersStartingAtOnceOnAnEmptyHomeAllRunThePage) {
  const std::string home = MakeHome("cache-six");
  const std::string page = PutGame(home, "game", "together");
  std::vector<pid_t> players;
  for (int i = 0; i < 6; ++i) {
    const std::string out = home + "/out" + std::to_string(i);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      FILE* f = freopen(out.c_str(), "w", stdout);
      if (!f || !freopen("/dev/null", "w", stderr)) _exit(126);
      execl(LUMOV_BIN, LUMOV_BIN, "--home", home.c_str(), "--headless", "--virtual-clock",
            "--frames", "2", page.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    players.push_back(child);
  }
  for (size_t i = 0; i < players.size(); ++i) {
    int status = 0;
    ASSERT_EQ(waitpid(players[i], &status, 0), players[i]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << i << " " << status;
    EXPECT_EQ(ReadFile(home + "/out" + std::to_string(i)), "together\n") << i;
  }
  EXPECT_EQ(PagePrograms(home).size(), 1u);
}

}  // namespace
}  // namespace lumov::testing
