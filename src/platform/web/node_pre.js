// lumov-dev.js under node: the wasm file is read beside the script. (The
// loader would otherwise fetch it by URL, which node's fetch cannot resolve
// for a plain path.)
if (typeof process === "object" && typeof require === "function") {
  Module["wasmBinary"] = require("fs").readFileSync(require("path").join(__dirname, "lumov-dev.wasm"));
}
