// editors/vscode: the extension's manifest names files that exist and read
// as JSON, its comment and bracket rules are the language's, and the server
// command it starts by default is lumov-dev's language server.
#include <gtest/gtest.h>

#include <filesystem>

#include "integration/cli_runner.h"
#include "integration/lsp_client.h"

namespace lumov::testing {
namespace {

std::string ExtensionDir() {
  return std::string(LUMOV_SOURCE_DIR) + "/editors/vscode";
}

json ReadJson(const std::string& path) {
  EXPECT_TRUE(std::filesystem::exists(path)) << path;
  return json::parse(ReadFile(path));
}

TEST(EditorExtension, TheManifestNamesTheGrammarTheRulesAndTheServer) {
  json manifest = ReadJson(ExtensionDir() + "/package.json");
  const json& contributes = manifest["contributes"];
  const json& language = contributes["languages"][0];
  EXPECT_EQ(language["id"], "lumov");
  EXPECT_EQ(language["extensions"], json({".lumov"}));
  EXPECT_EQ(manifest["activationEvents"], json({"onLanguage:lumov"}));
  EXPECT_TRUE(std::filesystem::exists(ExtensionDir() + "/" + manifest["main"].get<std::string>()));

  json rules = ReadJson(ExtensionDir() + "/" + language["configuration"].get<std::string>());
  EXPECT_EQ(rules["comments"]["lineComment"], "//");
  EXPECT_EQ(rules["comments"]["blockComment"], json({"/*", "*/"}));
  EXPECT_EQ(rules["brackets"], json::array({json::array({"{", "}"}), json::array({"(", ")"})}));

  const json& grammar = contributes["grammars"][0];
  EXPECT_EQ(grammar["language"], "lumov");
  json tm = ReadJson(ExtensionDir() + "/" + grammar["path"].get<std::string>());
  EXPECT_EQ(tm["scopeName"], grammar["scopeName"]);
  EXPECT_TRUE(tm["repository"].contains("comments"));
  EXPECT_TRUE(tm["repository"].contains("strings"));

  // The command the extension starts by default is the language server.
  json command = contributes["configuration"]["properties"]["lumov.server.command"]["default"];
  ASSERT_EQ(command, json({"lumov-dev", "lsp"}));
  TLspClient server;
  json result = server.Initialize()["result"];
  EXPECT_EQ(result["serverInfo"]["name"], "lumov-dev lsp");
  EXPECT_EQ(server.Finish(), 0);
}

}  // namespace
}  // namespace lumov::testing
