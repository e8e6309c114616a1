// An editor's debugging session through `lumov-dev dap`, message by message:
// the adapter launches the player on a small game (a ship that moves one
// pixel a frame), stops at lines of Ship.lumov, steps, reads values and lets
// the game run to its end.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "integration/cli_runner.h"
#include "integration/dap_client.h"
#include "integration/screen_support.h"

namespace lumov::testing {
namespace {

const std::string kGame = Fixture("debug/game.cmml");
const std::string kShip = std::filesystem::weakly_canonical(Fixture("debug/Ship.lumov")).string();

// A home of its own with the staged kernel library: sessions run in parallel.
std::string Home(const std::string& name) {
  const std::string dir = MakeScratchDir("dap-" + name);
  std::filesystem::copy(std::string(LUMOV_BUILD_DIR) + "/Kernel", dir + "/Kernel",
                        std::filesystem::copy_options::recursive);
  return dir;
}

TJson Launch(const std::string& home, int frames, bool stopOnEntry = false) {
  return {{"program", kGame},
          {"home", home},
          {"args", {"--headless", "--virtual-clock", "--frames", std::to_string(frames)}},
          {"stopOnEntry", stopOnEntry}};
}

TJson Breakpoints(const TJson& list) {
  return {{"source", {{"path", kShip}}}, {"breakpoints", list}};
}

// name=value of every variable of the frame's scope.
std::map<std::string, std::string> ScopeValues(TDapClient& dap, int64_t frameId,
                                               const std::string& scope) {
  std::map<std::string, std::string> values;
  TJson scopes = dap.Call("scopes", {{"frameId", frameId}});
  for (const TJson& s : scopes["body"]["scopes"]) {
    if (s["name"] != scope) continue;
    TJson vars = dap.Call("variables", {{"variablesReference", s["variablesReference"]}});
    for (const TJson& v : vars["body"]["variables"]) values[v["name"]] = v["value"];
  }
  return values;
}

TJson TopFrame(TDapClient& dap, int64_t threadId) {
  TJson trace = dap.Call("stackTrace", {{"threadId", threadId}});
  EXPECT_TRUE(trace["success"].get<bool>());
  return trace["body"]["stackFrames"].empty() ? TJson() : trace["body"]["stackFrames"][0];
}

void Initialize(TDapClient& dap, bool linesStartAt1 = true) {
  int64_t seq = dap.Request("initialize", {{"clientID", "test"},
                                           {"adapterID", "lumov"},
                                           {"linesStartAt1", linesStartAt1},
                                           {"columnsStartAt1", linesStartAt1},
                                           {"pathFormat", "path"}});
  TJson response = dap.Next();
  ASSERT_EQ(response["type"], "response");
  EXPECT_EQ(response["request_seq"], seq);
  EXPECT_TRUE(response["success"].get<bool>());
  EXPECT_TRUE(response["body"]["supportsConfigurationDoneRequest"].get<bool>());
  EXPECT_TRUE(response["body"]["supportsConditionalBreakpoints"].get<bool>());
  EXPECT_TRUE(response["body"]["supportsHitConditionalBreakpoints"].get<bool>());
  // The initialized event follows the response.
  TJson initialized = dap.Next();
  EXPECT_EQ(initialized["type"], "event");
  EXPECT_EQ(initialized["event"], "initialized");
}

TEST(DebugAdapter, AWholeSessionStopsStepsReadsValuesAndRunsToTheEnd) {
  TDapClient dap;
  Initialize(dap);
  TJson launch = dap.Call("launch", Launch(Home("session"), 600));
  ASSERT_TRUE(launch["success"].get<bool>()) << launch.dump();
  TJson set =
      dap.Call("setBreakpoints", Breakpoints({{{"line", 14}, {"condition", "frames == 200"}}}));
  ASSERT_TRUE(set["success"].get<bool>());
  ASSERT_EQ(set["body"]["breakpoints"].size(), 1u);
  EXPECT_EQ(set["body"]["breakpoints"][0]["line"], 14);
  ASSERT_TRUE(dap.Call("configurationDone")["success"].get<bool>());

  // Frame 200 of the ship's action, before x moves.
  TJson stopped = dap.Event("stopped");
  ASSERT_FALSE(stopped.is_null());
  EXPECT_EQ(stopped["body"]["reason"], "breakpoint");
  int64_t thread = stopped["body"]["threadId"];
  TJson threads = dap.Call("threads");
  bool listed = false;
  for (const TJson& t : threads["body"]["threads"]) listed |= t["id"] == thread;
  EXPECT_TRUE(listed) << threads.dump();

  TJson top = TopFrame(dap, thread);
  EXPECT_EQ(top["name"], "Ship.action:14");
  EXPECT_EQ(top["line"], 14);
  EXPECT_EQ(top["source"]["path"], kShip);
  std::map<std::string, std::string> fields = ScopeValues(dap, top["id"], "Fields");
  EXPECT_EQ(fields["frames"], "200");
  EXPECT_EQ(fields["x"], "299");
  EXPECT_EQ(fields["y"], "200");
  TJson watch =
      dap.Call("evaluate", {{"expression", "x + y"}, {"frameId", top["id"]}, {"context", "watch"}});
  EXPECT_EQ(watch["body"]["result"], "499");
  TJson global = dap.Call("evaluate", {{"expression", "$lives * 2"}, {"frameId", top["id"]}});
  EXPECT_EQ(global["body"]["result"], "6");
  TJson wrong = dap.Call("evaluate", {{"expression", "x +"}, {"frameId", top["id"]}});
  EXPECT_FALSE(wrong["success"].get<bool>());

  // Into step(x), its argument by name, out again, over the next line.
  ASSERT_TRUE(dap.Call("stepIn", {{"threadId", thread}})["success"].get<bool>());
  EXPECT_EQ(dap.Event("stopped")["body"]["reason"], "step");
  top = TopFrame(dap, thread);
  EXPECT_EQ(top["name"], "Ship.step:21");
  EXPECT_EQ(ScopeValues(dap, top["id"], "Arguments")["v"], "299");
  dap.Call("next", {{"threadId", thread}});
  dap.Event("stopped");
  top = TopFrame(dap, thread);
  EXPECT_EQ(top["line"], 22);
  EXPECT_EQ(ScopeValues(dap, top["id"], "Locals")["next"], "300");
  dap.Call("stepOut", {{"threadId", thread}});
  dap.Event("stopped");
  top = TopFrame(dap, thread);
  EXPECT_EQ(top["name"], "Ship.action:15");
  EXPECT_EQ(ScopeValues(dap, top["id"], "Fields")["x"], "300");
  // Frame 200 prints: the print is a statement of its own on the same line.
  for (int line : {15, 16}) {
    dap.Call("next", {{"threadId", thread}});
    dap.Event("stopped");
    EXPECT_EQ(TopFrame(dap, thread)["line"], line);
  }

  // No breakpoints: the game runs to its last frame.
  dap.Call("setBreakpoints", Breakpoints(TJson::array()));
  TJson cont = dap.Call("continue", {{"threadId", thread}});
  EXPECT_TRUE(cont["success"].get<bool>());
  TJson exited = dap.Event("exited");
  EXPECT_EQ(exited["body"]["exitCode"], 0);
  EXPECT_FALSE(dap.Event("terminated").is_null());
  EXPECT_TRUE(dap.Call("disconnect")["success"].get<bool>());
  EXPECT_EQ(dap.Finish(), 0);

  // The prints came as output events, the mistake at frame 50 too; every
  // message of the adapter carries a seq of its own, counting up.
  std::string out, err;
  int64_t lastSeq = 0;
  for (const TJson& m : dap.seen) {
    EXPECT_GT(m["seq"].get<int64_t>(), lastSeq) << m.dump();
    lastSeq = m["seq"];
    if (m["type"] != "event" || m["event"] != "output") continue;
    (m["body"]["category"] == "stdout" ? out : err) += m["body"]["output"].get<std::string>();
  }
  EXPECT_NE(out.find("frame 200\nframe 300\nframe 400\nframe 500\nframe 600\n"), std::string::npos)
      << out;
  EXPECT_NE(err.find("Field"), std::string::npos) << err;
  EXPECT_NE(err.find("x"), std::string::npos) << err;
}

TEST(DebugAdapter, HitCountsZeroBasedLinesPauseAndDisconnect) {
  TDapClient dap;
  Initialize(dap, false);
  ASSERT_TRUE(dap.Call("launch", Launch(Home("hits"), 100000))["success"].get<bool>());
  // Line 13 counted from 0 is the ship's "frames += 1".
  TJson set = dap.Call("setBreakpoints", Breakpoints({{{"line", 12}, {"hitCondition", "5"}}}));
  EXPECT_EQ(set["body"]["breakpoints"][0]["line"], 12);
  dap.Call("configurationDone");
  TJson stopped = dap.Event("stopped");
  int64_t thread = stopped["body"]["threadId"];
  TJson top = TopFrame(dap, thread);
  EXPECT_EQ(top["line"], 12);
  EXPECT_EQ(ScopeValues(dap, top["id"], "Fields")["frames"], "4");
  // Every later hit stops too.
  dap.Call("continue", {{"threadId", thread}});
  dap.Event("stopped");
  EXPECT_EQ(ScopeValues(dap, TopFrame(dap, thread)["id"], "Fields")["frames"], "5");

  // Without breakpoints a pause stops the running game at its next statement.
  dap.Call("setBreakpoints", Breakpoints(TJson::array()));
  dap.Call("continue", {{"threadId", thread}});
  EXPECT_TRUE(dap.Call("pause", {{"threadId", thread}})["success"].get<bool>());
  TJson paused = dap.Event("stopped");
  EXPECT_EQ(paused["body"]["reason"], "pause");
  EXPECT_FALSE(TopFrame(dap, paused["body"]["threadId"]).is_null());

  // Disconnecting while stopped ends the game.
  EXPECT_TRUE(dap.Call("disconnect", {{"terminateDebuggee", true}})["success"].get<bool>());
  EXPECT_FALSE(dap.Event("terminated").is_null());
  EXPECT_EQ(dap.Finish(), 0);
}

TEST(DebugAdapter, StopOnEntryStopsAtTheGamesFirstStatement) {
  TDapClient dap;
  Initialize(dap);
  ASSERT_TRUE(dap.Call("launch", Launch(Home("entry"), 10, true))["success"].get<bool>());
  dap.Call("configurationDone");
  TJson stopped = dap.Event("stopped");
  EXPECT_EQ(stopped["body"]["reason"], "entry");
  TJson top = TopFrame(dap, stopped["body"]["threadId"]);
  EXPECT_EQ(top["name"], "Ship.onGenerate:7");
  EXPECT_EQ(top["source"]["path"], kShip);
  dap.Call("continue", {{"threadId", stopped["body"]["threadId"]}});
  EXPECT_EQ(dap.Event("exited")["body"]["exitCode"], 0);
  dap.Call("disconnect");
  EXPECT_EQ(dap.Finish(), 0);
}

TEST(DebugAdapter, LaunchAndAttachFailuresAreAnsweredNotFatal) {
  TDapClient dap;
  Initialize(dap);
  TJson missing = dap.Call("launch", {{"home", Home("fail")}});
  EXPECT_FALSE(missing["success"].get<bool>());
  EXPECT_FALSE(missing.value("message", "").empty());
  // Only a player on this machine may be attached to.
  TJson remote = dap.Call("attach", {{"host", "192.0.2.1"}, {"port", 4711}});
  EXPECT_FALSE(remote["success"].get<bool>());
  EXPECT_NE(remote["message"].get<std::string>().find("127.0.0.1"), std::string::npos);
  TJson nobody = dap.Call("attach", {{"port", 1}});
  EXPECT_FALSE(nobody["success"].get<bool>());
  EXPECT_TRUE(dap.Call("disconnect")["success"].get<bool>());
  EXPECT_EQ(dap.Finish(), 0);
}

// A port nobody listens on, for a player started by the test.
int FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(fd);
  return ntohs(address.sin_port);
}

TEST(DebugAdapter, AttachingToAWaitingPlayerAndDetachingLeavesTheGameRunning) {
  std::string home = Home("attach");
  int port = FreePort();
  std::string out = home + "/out.txt";
  TPlayerProcess player({"--home", home, "--headless", "--virtual-clock", "--debug-port",
                         std::to_string(port), kGame},
                        out);
  TDapClient dap;
  Initialize(dap);
  // The player listens once it has read its command line.
  TJson attach;
  for (int i = 0; i < 200; ++i) {
    attach = dap.Call("attach", {{"port", port}});
    if (attach["success"].get<bool>()) break;
    WaitMs(50);
  }
  ASSERT_TRUE(attach["success"].get<bool>()) << attach.dump();
  dap.Call("setBreakpoints", Breakpoints({{{"line", 13}}}));
  dap.Call("configurationDone");
  TJson stopped = dap.Event("stopped");
  EXPECT_EQ(stopped["body"]["reason"], "breakpoint");
  EXPECT_EQ(TopFrame(dap, stopped["body"]["threadId"])["name"], "Ship.action:13");
  EXPECT_TRUE(dap.Call("disconnect")["success"].get<bool>());
  EXPECT_FALSE(dap.Event("terminated").is_null());
  EXPECT_EQ(dap.Finish(), 0);
  // The game plays on without the debugger.
  EXPECT_TRUE(WaitForText(out, "frame 100\n")) << ReadFile(out);
  EXPECT_TRUE(player.Running());
  for (const TJson& m : dap.seen) EXPECT_NE(m.value("event", ""), "exited");
}

// The editor extension's debugger: its type, the launch and attach
// arguments, the adapter it starts by default and the launch configuration
// to copy into a game folder.
TEST(DebugAdapter, TheEditorExtensionContributesTheDebuggerAndALaunchConfiguration) {
  const std::string dir = std::string(LUMOV_FIXTURES) + "/../../../editors/vscode";
  TJson manifest = TJson::parse(ReadFile(dir + "/package.json"));
  const TJson& debugger = manifest["contributes"]["debuggers"][0];
  EXPECT_EQ(debugger["type"], "lumov");
  const TJson& launch = debugger["configurationAttributes"]["launch"];
  EXPECT_EQ(launch["required"], TJson({"program"}));
  for (const char* name : {"program", "home", "args", "stopOnEntry"}) {
    EXPECT_TRUE(launch["properties"].contains(name)) << name;
  }
  EXPECT_TRUE(debugger["configurationAttributes"]["attach"]["properties"].contains("port"));
  EXPECT_EQ(manifest["contributes"]["breakpoints"][0]["language"], "lumov");
  EXPECT_EQ(manifest["contributes"]["configuration"]["properties"]["lumov.debugAdapter.command"]
                    ["default"],
            TJson({"lumov-dev", "dap"}));
  // The launch configuration is JSON with comments.
  TJson configurations =
      TJson::parse(ReadFile(dir + "/.vscode/launch.json"), nullptr, true, true)["configurations"];
  ASSERT_FALSE(configurations.empty());
  for (const TJson& c : configurations) {
    EXPECT_EQ(c["type"], "lumov");
    EXPECT_TRUE(c["request"] == "launch" ? c.contains("program") : c.contains("port"));
  }
}

TEST(DebugAdapter, ThePlayerRefusesADebugPortOutOfRange) {
  for (const char* port : {"0", "65536", "http"}) {
    TCommandResult r = RunLumov({"--debug-port", port, "--headless", kGame});
    EXPECT_EQ(r.exitCode, 2) << port;
    EXPECT_NE(r.err.find("--debug-port"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace lumov::testing
