"""Checks of an exported page in headless Chromium, as a player uses it, for
scripts/test-web. Usage: page_checks.py PROFILE_DIR CHECK URL [ARGS...]

  loading URL            on a slow link the page shows its progress in bytes
                         while it downloads, then "Click to start"; a click
                         starts the game
  reload URL             the visits game: leaving the page 200 ms after the
                         game wrote its file keeps what it wrote
  ended URL              when the game ends the page says so and a click on
                         it plays again
  compressed URL HASHES  every file named in HASHES (name=sha256,...) arrives
                         as its pre-compressed copy and equals the original
  capture URL DIR        F6 offers the screenshot as a download, which
                         arrives in DIR
  touch URL              the keys game exported with --touch-controls: a
                         finger on the d-pad's right arrow and on A reach the
                         game as the Right arrow key and Space
Prints "ok: ..." and exits 0, or prints the failure and exits 1.
"""
import os
import sys
import time

from devtools import DevTools

VISITS = ("(() => { try { return new TextDecoder().decode("
          "Module.FS.readFile('/lumov/game/files/visits.txt')).trim(); }"
          " catch (e) { return ''; } })()")


def visible(element_id):
    return "(() => { const e = document.getElementById('%s'); return !!e && !e.hidden; })()" % element_id


def check_loading(tools, url):
    # About 1 MB/s: the player alone takes seconds to arrive.
    tools.send("Network.enable")
    tools.send("Network.emulateNetworkConditions",
               {"offline": False, "latency": 20, "downloadThroughput": 1000000,
                "uploadThroughput": 1000000})
    tools.navigate(url)
    shown = tools.wait_for(
        "(() => { const p = document.getElementById('progress');"
        " const b = document.getElementById('bytes');"
        " return !!p && !document.getElementById('loading').hidden && p.value > 0 && p.value < 1"
        " && /MB of [0-9.]+ MB/.test(b.textContent) ? b.textContent : ''; })()",
        what="the progress bar part way")
    tools.wait_for(visible("start"), what='"Click to start"')
    text = tools.evaluate("document.getElementById('start').textContent")
    if "Click to start" not in text:
        raise AssertionError("the start cover says %r" % text)
    if tools.evaluate(visible("loading")):
        raise AssertionError("the progress bar is still shown beside the start cover")
    tools.click(200, 200)
    tools.wait_for("document.getElementById('start').hidden && "
                   "Module.calledRun === true", what="the game after the click")
    return "the progress showed %r, then the click started the game" % shown


def check_reload(tools, url):
    tools.navigate(url)
    tools.wait_for(VISITS + " === '1'", what="the first visit's write")
    time.sleep(0.2)
    tools.send("Page.reload", {"ignoreCache": True})
    tools.wait_for(VISITS + " === '2'", timeout=60,
                   what="the second visit to find the first one's count")
    return "a reload 200 ms after the write kept it"


def check_ended(tools, url):
    tools.navigate(url)
    tools.wait_for(visible("ended"), what="the ended state")
    text = tools.evaluate("document.querySelector('#ended div').textContent")
    if "the game has ended — play again" not in text:
        raise AssertionError("the ended cover says %r" % text)
    tools.evaluate("document.getElementById('ended').click()")
    tools.wait_for("performance.getEntriesByType('navigation')[0].type === 'reload'",
                   what="the page to play again")
    return "the page said %r and a click played again" % text.strip()


def check_compressed(tools, url, hashes):
    tools.navigate(url)
    tools.wait_for("document.readyState === 'complete'")
    expected = dict(item.split("=") for item in hashes.split(","))
    for name, digest in expected.items():
        got = tools.evaluate(
            "fetch('%s', {cache: 'no-store'}).then(async (r) => r.headers.get('content-encoding') + ' ' +"
            " [...new Uint8Array(await crypto.subtle.digest('SHA-256', await r.arrayBuffer()))]"
            ".map((b) => b.toString(16).padStart(2, '0')).join(''))" % name)
        encoding, _, body = (got or "").partition(" ")
        # Browsers take brotli over https only; over http they take gzip.
        if encoding not in ("br", "gzip") or body != digest:
            raise AssertionError("%s arrived as %r, not pre-compressed with sha256 %s" % (name, got, digest))
        used = encoding
    return "%d files arrived as their .%s copies, equal to the originals" % (
        len(expected), "br" if used == "br" else "gz")


def press(tools, key, code):
    for kind in ("keyDown", "keyUp"):
        tools.send("Input.dispatchKeyEvent", {"type": kind, "key": key, "code": key,
                                              "windowsVirtualKeyCode": code,
                                              "nativeVirtualKeyCode": code})


def downloaded(folder, extension, timeout=60):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        names = [n for n in os.listdir(folder) if n.endswith(extension)]
        if names:
            with open(os.path.join(folder, names[0]), "rb") as f:
                return names[0], f.read()
        time.sleep(0.05)
    raise AssertionError("no %s file was downloaded" % extension)


def check_capture(tools, url, folder):
    tools.send("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": folder},
               session=False)
    tools.navigate(url)
    tools.wait_for("Module.calledRun === true", what="the game")
    tools.evaluate("document.getElementById('canvas').focus()")
    press(tools, "F6", 117)
    png_name, png = downloaded(folder, ".png")
    if not png.startswith(b"\x89PNG\r\n\x1a\n"):
        raise AssertionError("%s is not a PNG file" % png_name)
    return "F6 downloaded %s" % png_name


KEYS = VISITS.replace("visits.txt", "keys.txt")


def touch_button(tools, key):
    box = tools.evaluate(
        "(() => { const r = document.querySelector('#touch button[data-key=\"%s\"]')"
        ".getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()" % key)
    point = {"x": box[0], "y": box[1]}
    tools.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [point]})
    return point


def check_touch(tools, url):
    tools.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 2})
    tools.navigate(url)
    tools.wait_for("Module.calledRun === true && "
                   "!document.getElementById('touch').hidden", what="the game with its touch controls")
    touch_button(tools, "ArrowRight")
    tools.wait_for(KEYS + " === 'right'", what="the game to see the Right arrow held")
    tools.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
    touch_button(tools, "Space")
    tools.wait_for(KEYS + " === 'right space'", what="the game to see Space held")
    tools.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
    return "the d-pad's right arrow and A reached the game as Right and Space"


def main():
    profile, check, url = sys.argv[1:4]
    tools = DevTools(profile)
    tools.open_tab()
    checks = {"loading": check_loading, "reload": check_reload, "ended": check_ended,
              "compressed": check_compressed, "capture": check_capture,
              "touch": check_touch}
    try:
        print("ok: " + checks[check](tools, url, *sys.argv[4:]))
    except AssertionError as failure:
        print("FAIL: %s: %s" % (check, failure))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
