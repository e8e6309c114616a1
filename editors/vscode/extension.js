// Starts `lumov-dev lsp` for .lumov files and connects the editor to it over
// the server's standard input and output; debugging a game runs
// `lumov-dev dap`, the debug adapter, the same way.
const vscode = require("vscode");
const { LanguageClient } = require("vscode-languageclient/node");

let client;

function activate(context) {
  const settings = vscode.workspace.getConfiguration("lumov");
  const [command, ...args] = settings.get("server.command", ["lumov-dev", "lsp"]);
  const home = settings.get("home", "");
  client = new LanguageClient(
    "lumov",
    "Lumov",
    { command, args },
    {
      documentSelector: [{ scheme: "file", language: "lumov" }],
      initializationOptions: home ? { home } : {},
    }
  );
  context.subscriptions.push(client);
  context.subscriptions.push(
    vscode.debug.registerDebugAdapterDescriptorFactory("lumov", {
      createDebugAdapterDescriptor() {
        const [adapter, ...adapterArgs] = vscode.workspace
          .getConfiguration("lumov")
          .get("debugAdapter.command", ["lumov-dev", "dap"]);
        return new vscode.DebugAdapterExecutable(adapter, adapterArgs);
      },
    })
  );
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
