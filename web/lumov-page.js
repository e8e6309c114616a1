// The page around the web player: the click that starts it (browsers start
// audio only after a gesture), the error panel below the game (dismissible), the game's files, their persistence between
// visits, the scaled canvas, and URL parameters for reproducible runs:
//   ?virtual-clock       frames advance by exactly one period per step
//   &frames=N            stop after N frame periods
//   &input=TEXT          an input script (the player's --input format)
//   &autostart           start without the click
//   &report=PATH         after the run, POST the last frame (PNG) to PATH
"use strict";
(function () {
  const params = new URLSearchParams(location.search);
  const game = document.body.dataset.game || "game";
  const persistRoot = "/persist/" + game.replace(/[^A-Za-z0-9_.-]/g, "_");
  const canvas = document.getElementById("canvas");
  const status = document.getElementById("status");
  let snapshot = new Map();
  let persistReady = false;

  const errors = document.getElementById("errors");
  function say(text) {
    status.textContent += text + "\n";
    errors.classList.add("shown");
    fit();
  }
  // Dismissed, the panel leaves with what it said and gives the game its room.
  document.getElementById("dismiss").addEventListener("click", () => {
    status.textContent = "";
    errors.classList.remove("shown");
    fit();
    canvas.focus();
  });

  function walk(FS, dir, visit) {
    let names;
    try { names = FS.readdir(dir); } catch (e) { return; }
    for (const name of names) {
      if (name === "." || name === "..") continue;
      const path = dir + "/" + name;
      const st = FS.lstat(path);
      if (FS.isDir(st.mode)) walk(FS, path, visit);
      else if (FS.isFile(st.mode)) visit(path, st);
    }
  }

  function parentOf(path) {
    return path.substring(0, path.lastIndexOf("/")) || "/";
  }

  // game.data: "LUMOVPK1", then (uint32 path length, path, uint32 size, bytes)*.
  function unpack(FS, buffer) {
    const view = new DataView(buffer);
    const magic = new TextDecoder().decode(new Uint8Array(buffer, 0, 8));
    if (magic !== "LUMOVPK1") throw new Error("game.data is not a game package");
    const utf8 = new TextDecoder();
    let at = 8;
    while (at < buffer.byteLength) {
      const pathLength = view.getUint32(at, true);
      const path = "/" + utf8.decode(new Uint8Array(buffer, at + 4, pathLength));
      at += 4 + pathLength;
      const size = view.getUint32(at, true);
      at += 4;
      if (at + size > buffer.byteLength || path.includes("/../")) {
        throw new Error("game.data is damaged");
      }
      FS.mkdirTree(parentOf(path));
      FS.writeFile(path, new Uint8Array(buffer, at, size));
      at += size;
    }
  }

  function takeSnapshot(FS) {
    snapshot = new Map();
    walk(FS, "/lumov", (path, st) => snapshot.set(path, st.mtime.getTime() + ":" + st.size));
  }

  // Files the game wrote (Temp/, settings, its files and records) are copied
  // into IDBFS and written to the browser's storage.
  function persist(done) {
    const FS = Module.FS;
    if (!persistReady || !FS) { if (done) done(); return; }
    let changed = false;
    walk(FS, "/lumov", (path, st) => {
      const stamp = st.mtime.getTime() + ":" + st.size;
      if (snapshot.get(path) === stamp) return;
      snapshot.set(path, stamp);
      FS.mkdirTree(parentOf(persistRoot + path));
      FS.writeFile(persistRoot + path, FS.readFile(path));
      changed = true;
    });
    if (!changed) { if (done) done(); return; }
    FS.syncfs(false, (err) => {
      if (err) console.warn("lumov: saving to the browser's storage failed", err);
      if (done) done();
    });
  }

  function restore(FS) {
    walk(FS, persistRoot, (path) => {
      const target = path.substring(persistRoot.length);
      if (!target.startsWith("/lumov/")) return;
      FS.mkdirTree(parentOf(target));
      FS.writeFile(target, FS.readFile(path));
    });
  }

  function loadFiles() {
    const FS = Module.FS;
    Module.addRunDependency("lumov-files");
    fetch("game.data")
      .then((r) => { if (!r.ok) throw new Error("game.data: " + r.status); return r.arrayBuffer(); })
      .then((buffer) => {
        unpack(FS, buffer);
        FS.mkdirTree(persistRoot);
        FS.mount(Module.IDBFS || FS.filesystems.IDBFS, {}, persistRoot);
        FS.syncfs(true, (err) => {
          if (err) console.warn("lumov: reading the browser's storage failed", err);
          restore(FS);
          takeSnapshot(FS);
          persistReady = true;
          if (params.has("input")) FS.writeFile("/input.txt", params.get("input"));
          Module.removeRunDependency("lumov-files");
        });
      })
      .catch((e) => { say(String(e)); });
  }

  function playerArguments() {
    const args = ["--home", "/lumov"];
    if (params.has("virtual-clock")) args.push("--virtual-clock");
    const frames = params.get("frames");
    if (frames !== null && /^[0-9]+$/.test(frames)) args.push("--frames", frames);
    if (params.has("input")) args.push("--input", "/input.txt");
    if (params.has("report")) args.push("--screenshot", "/shot.png");
    args.push("/lumov/game");
    return args;
  }

  function report(exitStatus) {
    const target = params.get("report");
    if (!target || !target.startsWith("/")) return;
    let body = new Uint8Array(0);
    try { body = Module.FS.readFile("/shot.png"); } catch (e) { /* no frame */ }
    fetch(target + "?status=" + exitStatus, { method: "POST", body: body });
  }

  // The canvas keeps its pixel size and is scaled to fit the page, centred.
  function fit() {
    if (!canvas.width || !canvas.height) return;
    // The error panel, when shown, lies below the game and takes its height.
    const room = innerHeight - (errors.classList.contains("shown") ? errors.offsetHeight : 0);
    const scale = Math.min(innerWidth / canvas.width, Math.max(room, 1) / canvas.height);
    const w = Math.floor(canvas.width * scale) + "px";
    const h = Math.floor(canvas.height * scale) + "px";
    if (canvas.style.width !== w) canvas.style.width = w;
    if (canvas.style.height !== h) canvas.style.height = h;
  }

  window.Module = {
    canvas: canvas,
    arguments: playerArguments(),
    preRun: [loadFiles],
    print: (text) => console.log(text),
    printErr: (text) => { console.warn(text); say(text); },
    // Stored first, so that a report also says the game's files are saved.
    onPlayerExit: (exitStatus) => persist(() => report(exitStatus)),
  };

  function start() {
    document.getElementById("start").remove();
    const script = document.createElement("script");
    script.src = "lumov.js";
    document.body.appendChild(script);
    canvas.focus();
  }

  // A failure of the player is shown on the page, not only in the console.
  addEventListener("error", (e) => {
    const text = e.error && e.error.stack ? e.error.stack : String(e.message);
    console.warn(text);
    say(text);
  });
  addEventListener("resize", fit);
  setInterval(fit, 250);
  setInterval(() => persist(), 3000);
  addEventListener("pagehide", () => persist());
  document.addEventListener("visibilitychange", () => { if (document.hidden) persist(); });
  if (params.has("autostart")) start();
  else document.getElementById("start").addEventListener("click", start, { once: true });
})();
