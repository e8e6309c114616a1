// The page around the web player. When the page opens it downloads the player
// (compiling lumov.wasm while it streams in) and game.data side by side and
// shows their progress; once both are in, a click starts the game (browsers
// start audio only after a gesture). It also keeps the game's files in the
// browser's storage between visits, scales the canvas, shows the player's
// errors and the end of the game, and takes URL parameters for reproducible
// runs:
//   ?virtual-clock       frames advance by exactly one period per step
//   &frames=N            stop after N frame periods
//   &input=TEXT          an input script (the player's --input format)
//   &autostart           start without the click
//   &report=PATH         after the run, POST the last frame (PNG) to PATH
"use strict";
(function () {
  const params = new URLSearchParams(location.search);
  const body = document.body;
  const game = body.dataset.game || "game";
  const persistRoot = "/persist/" + game.replace(/[^A-Za-z0-9_.-]/g, "_");
  const gameFolder = "/lumov/game/";
  const canvas = document.getElementById("canvas");
  const status = document.getElementById("status");
  const errors = document.getElementById("errors");
  const covers = {
    loading: document.getElementById("loading"),
    start: document.getElementById("start"),
    ended: document.getElementById("ended"),
  };
  let snapshot = new Map();
  let persistReady = false;

  function show(name) {
    for (const [key, element] of Object.entries(covers)) element.hidden = key !== name;
  }

  // Paths inside the page's file system are shown as the author knows them:
  // relative to the game folder.
  function readable(text) {
    return String(text).split(gameFolder).join("");
  }

  // The error panel lies below the game; dismissed, it leaves with what it
  // said and gives the game its room.
  function say(text) {
    status.textContent += readable(text) + "\n";
    errors.classList.add("shown");
    fit();
  }
  document.getElementById("dismiss").addEventListener("click", () => {
    status.textContent = "";
    errors.classList.remove("shown");
    fit();
    canvas.focus();
  });

  // --- downloads ------------------------------------------------------------
  const sizes = { wasm: Number(body.dataset.wasmSize) || 0, data: Number(body.dataset.dataSize) || 0 };
  const received = { wasm: 0, data: 0 };
  const progress = document.getElementById("progress");
  const bytesText = document.getElementById("bytes");

  function megabytes(n) {
    return (n / 1048576).toFixed(1) + " MB";
  }

  function showProgress() {
    const total = sizes.wasm + sizes.data;
    const got = received.wasm + received.data;
    if (total > 0) progress.value = Math.min(1, got / total);
    bytesText.textContent = megabytes(got) + (total > 0 ? " of " + megabytes(total) : "");
  }

  // The body of url as a stream whose bytes are counted into received[key]
  // (the sizes of the files as they are, whatever encoding the server used).
  function countedStream(url, key) {
    return fetch(url).then((response) => {
      if (!response.ok) throw new Error(url + ": " + response.status);
      const reader = response.body.getReader();
      return new ReadableStream({
        pull(controller) {
          return reader.read().then(({ done, value }) => {
            if (done) { controller.close(); return; }
            received[key] += value.byteLength;
            showProgress();
            controller.enqueue(value);
          });
        },
      });
    });
  }

  const wasmModule = countedStream("lumov.wasm", "wasm").then((stream) =>
    WebAssembly.compileStreaming(new Response(stream, { headers: { "Content-Type": "application/wasm" } })));
  const gameData = countedStream("game.data", "data").then((stream) => new Response(stream).arrayBuffer());
  showProgress();

  // --- the game's files -------------------------------------------------------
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
  // into IDBFS and written to the browser's storage. One write runs at a time;
  // a request during it runs again once it is done, and `done` callbacks wait
  // for the write that holds their changes.
  let syncing = false;
  let again = [];
  function persist(done) {
    const FS = Module.FS;
    if (!persistReady || !FS) { if (done) done(); return; }
    if (syncing) { again.push(done || null); return; }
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
    syncing = true;
    FS.syncfs(false, (err) => {
      if (err) console.warn("lumov: saving to the browser's storage failed", err);
      syncing = false;
      if (done) done();
      const waiting = again;
      again = [];
      if (waiting.length) persist(() => waiting.forEach((d) => d && d()));
    });
  }

  // A file the game closed is stored once the current frame is over (a save
  // may rename it into place in the same frame).
  let persistQueued = false;
  function persistSoon() {
    if (persistQueued) return;
    persistQueued = true;
    setTimeout(() => { persistQueued = false; persist(); }, 0);
  }

  function restore(FS) {
    walk(FS, persistRoot, (path) => {
      const target = path.substring(persistRoot.length);
      if (!target.startsWith("/lumov/")) return;
      FS.mkdirTree(parentOf(target));
      FS.writeFile(target, FS.readFile(path));
    });
  }

  // Runs before the player's main: the game's files, then the click.
  function loadFiles() {
    const FS = Module.FS;
    Module.addRunDependency("lumov-files");
    Module.addRunDependency("lumov-start");
    gameData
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
          waitForStart();
        });
      })
      .catch((e) => { say(e); });
  }

  function start() {
    show(null);
    if (body.dataset.touch === "1") setUpTouchControls();
    canvas.focus();
    Module.removeRunDependency("lumov-start");
  }

  function waitForStart() {
    if (params.has("autostart")) { start(); return; }
    show("start");
    covers.start.addEventListener("click", start, { once: true });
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
    let shot = new Uint8Array(0);
    try { shot = Module.FS.readFile("/shot.png"); } catch (e) { /* no frame */ }
    fetch(target + "?status=" + exitStatus, { method: "POST", body: shot });
  }

  // The game has ended (File › Exit, or its own end): its files are stored,
  // and a click on the page plays it again.
  function ended(exitStatus) {
    persist(() => report(exitStatus));
    show("ended");
    covers.ended.addEventListener("click", () => location.reload(), { once: true });
  }

  // On-screen controls (exported with --touch-controls): each button holds
  // its key down while a finger or the mouse rests on it.
  const keyCodes = { ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39, ArrowDown: 40, Space: 32, Enter: 13 };
  const keyNames = { Space: " ", Enter: "Enter" };
  function sendKey(type, code) {
    const event = new KeyboardEvent(type, { key: keyNames[code] || code, code: code, bubbles: true,
      cancelable: true });
    // The player reads the legacy key codes, which a made event leaves 0.
    for (const name of ["keyCode", "which"]) {
      Object.defineProperty(event, name, { get: () => keyCodes[code] });
    }
    canvas.dispatchEvent(event);
  }
  function setUpTouchControls() {
    const pad = document.getElementById("touch");
    pad.hidden = false;
    for (const button of pad.querySelectorAll("button")) {
      const code = button.dataset.key;
      let down = false;
      const press = (e) => {
        e.preventDefault();
        if (down) return;
        down = true;
        button.classList.add("pressed");
        sendKey("keydown", code);
        // The key stays held while the finger slides off the button.
        try { button.setPointerCapture(e.pointerId); } catch (err) { /* not capturable */ }
        // The game, not the button, keeps the keyboard (and the player's focus).
        canvas.focus();
      };
      const release = (e) => {
        e.preventDefault();
        if (!down) return;
        down = false;
        button.classList.remove("pressed");
        sendKey("keyup", code);
      };
      button.addEventListener("pointerdown", press);
      button.addEventListener("pointerup", release);
      button.addEventListener("pointercancel", release);
      button.addEventListener("lostpointercapture", release);
      button.addEventListener("contextmenu", (e) => e.preventDefault());
      button.addEventListener("mousedown", (e) => e.preventDefault());
    }
  }

  // The canvas keeps its pixel size and is scaled to fit the page, centred:
  // by a whole number when the page has room for it, so that every pixel of
  // the game is the same size; by a fraction only when the page is smaller
  // than the game.
  function fit() {
    if (!canvas.width || !canvas.height) return;
    // The error panel, when shown, takes its height below the game.
    const room = innerHeight - (errors.classList.contains("shown") ? errors.offsetHeight : 0);
    let scale = Math.min(innerWidth / canvas.width, Math.max(room, 1) / canvas.height);
    if (scale >= 1) scale = Math.floor(scale);
    const w = Math.floor(canvas.width * scale) + "px";
    const h = Math.floor(canvas.height * scale) + "px";
    if (canvas.style.width !== w) canvas.style.width = w;
    if (canvas.style.height !== h) canvas.style.height = h;
  }

  window.Module = {
    canvas: canvas,
    arguments: playerArguments(),
    preRun: [loadFiles],
    // lumov.wasm was compiled while it downloaded.
    instantiateWasm: (imports, receive) => {
      wasmModule
        .then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
        .catch((e) => say(e));
      return {};
    },
    print: (text) => console.log(text),
    printErr: (text) => { console.warn(text); say(text); },
    onFileClosed: persistSoon,
    onPlayerExit: ended,
  };

  // A failure of the player is shown on the page, not only in the console.
  addEventListener("error", (e) => {
    const text = e.error && e.error.stack ? e.error.stack : String(e.message);
    console.warn(text);
    say(text);
  });
  addEventListener("unhandledrejection", (e) => say(e.reason && e.reason.stack ? e.reason.stack : e.reason));
  addEventListener("resize", fit);
  setInterval(fit, 250);
  // Files the kernel writes without closing a script file (settings, Temp/)
  // are caught here, on leaving the page and on hiding it.
  setInterval(() => persist(), 3000);
  addEventListener("pagehide", () => persist());
  document.addEventListener("visibilitychange", () => { if (document.hidden) persist(); });

  const script = document.createElement("script");
  script.src = "lumov.js";
  script.onerror = () => say("lumov.js could not be loaded");
  body.appendChild(script);
})();
