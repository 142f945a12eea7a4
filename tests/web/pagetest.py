#!/usr/bin/env python3
"""Drives the game's page in Debian's headless Chromium through the DevTools protocol (over a
pipe: no WebSocket library needed), served from 127.0.0.1 by a server of its own.

  pagetest.py replay SITE DEMO [--classic]   prints the page's log once the timed demo has ended
  pagetest.py shot SITE DEMO FRAME NATIVE.ppm [--classic]
                                             the page's screenshot at flip FRAME of the timed
                                             demo equals the desktop game's picture, enlarged
  pagetest.py play SITE [--data DIR]         sound starts with the first key (sounds the page
                                             rendered equal the desktop data's); keys move the runner;
                                             the best score survives a reload; Q on the
                                             title returns to a new title
  pagetest.py pad SITE                       a gamepad's stick and d-pad move the runner
  pagetest.py lines SITE                     the game's output is in the log, shown only with
                                             ?log; the player's line shows lines for players
  pagetest.py storage SITE                   saves with no IndexedDB, a damaged stored file, a
                                             second tab's files, storage that throws
  pagetest.py address SITE                   the address's parameters by the page's rules
  pagetest.py pace SITE DEMO RATE...         prints the frames a second a recorded run is shown
                                             at, with animation frames at each display rate

Every command fails when the page logs an error to its console or throws, and exits 77 (skipped)
with the reason when the page is not built or there is no Chromium."""

import argparse
import base64
import functools
import hashlib
import http.server
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import zlib

CHROMIUM = os.environ.get("FARRUN_CHROMIUM", "chromium")
# Headless Chromium's flags: no sandbox (tests run as root), software drawing.
CHROMIUM_FLAGS = ["--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                  "--remote-debugging-pipe"]
POLL_S = 0.1
# The page's log, empty while the page is still loading.
LOG_TEXT = "(document.getElementById('log') || {}).textContent || ''"
# The player's line under the canvas, and what a player sees of the page's text.
MESSAGE_TEXT = "(document.getElementById('message') || {}).textContent || ''"
SHOWN_TEXT = "document.body.innerText"
STARTED = "typeof Module !== 'undefined' && Module.calledRun"


class Site:
    """The page's folder on 127.0.0.1, a free port, and one more file under /demo/ if asked."""

    def __init__(self, root, demo=None):
        extra = {}
        if demo:
            extra["/demo/" + os.path.basename(demo)] = demo

        class Handler(http.server.SimpleHTTPRequestHandler):
            def translate_path(self, path):
                bare = path.split("?", 1)[0]
                return extra.get(bare) or super().translate_path(path)

            def log_message(self, *args):
                pass

        handler = functools.partial(Handler, directory=root)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = "http://127.0.0.1:%d/" % self.server.server_address[1]

    def close(self):
        self.server.shutdown()


class Browser:
    """One headless Chromium and its page, with the console's errors collected."""

    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="farrun-chromium-")
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()

        def pipes_at_3_and_4():
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)

        self.process = subprocess.Popen(
            [CHROMIUM, *CHROMIUM_FLAGS, "--user-data-dir=" + self.profile, "about:blank"],
            preexec_fn=pipes_at_3_and_4, pass_fds=(3, 4),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.buffer = b""
        self.next_id = 0
        self.errors = []
        self.session = None
        targets = self.command("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.command("Target.attachToTarget", targetId=page["targetId"], flatten=True)["sessionId"]
        for domain in ("Page", "Runtime", "Log"):
            self.command(domain + ".enable")

    def close(self):
        self.process.kill()
        self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def _read_message(self):
        while b"\0" not in self.buffer:
            chunk = os.read(self.from_browser, 1 << 16)
            if not chunk:
                raise RuntimeError("the browser closed its pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def _note(self, message):
        method, params = message.get("method"), message.get("params", {})
        if method == "Runtime.consoleAPICalled" and params.get("type") == "error":
            self.errors.append("console: " + " ".join(str(a.get("value", a.get("description", ""))) for a in params["args"]))
        elif method == "Runtime.exceptionThrown":
            details = params["exceptionDetails"]
            self.errors.append("exception: " + details.get("exception", {}).get("description", details.get("text", "")))
        elif method == "Log.entryAdded" and params["entry"]["level"] == "error":
            self.errors.append("log: " + params["entry"]["text"])

    def command(self, method, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if self.session:
            message["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        while True:
            reply = self._read_message()
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError("%s: %s" % (method, reply["error"]))
                return reply.get("result", {})
            self._note(reply)

    def evaluate(self, expression, wait=False):
        result = self.command("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=wait)
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def open(self, url):
        self.command("Page.navigate", url=url)

    def wait_for(self, expression, timeout, what):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            value = self.evaluate(expression)
            if value:
                return value
            time.sleep(POLL_S)
        raise TimeoutError("%s: not within %d s; log so far:\n%s" % (what, timeout, self.log()))

    def log(self):
        return self.evaluate(LOG_TEXT) or ""

    def key(self, code, down):
        vk = {"ArrowRight": 39, "ArrowUp": 38, "ArrowLeft": 37, "Space": 32, "KeyP": 80}.get(code, 0)
        self.command("Input.dispatchKeyEvent", type="keyDown" if down else "keyUp", code=code, key=code,
                     windowsVirtualKeyCode=vk)

    def press(self, code, hold_s=0.1):
        self.key(code, True)
        time.sleep(hold_s)
        self.key(code, False)

    def screenshot(self, path):
        data = self.command("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))


# The canvas's picture as a flat list of RGBA bytes, and how many pixels of a band differ.
CANVAS_PIXELS = "Array.from(document.getElementById('screen').getContext('2d').getImageData(0, 0, 420, 250).data)"


def png_rgb(data):
    """The pixels of an 8-bit RGB or RGBA PNG without interlacing (what Chromium's screenshots
    are), as (width, height, rows of RGB bytes)."""
    pos, chunks = 8, []
    while pos < len(data):
        length = int.from_bytes(data[pos:pos + 4], "big")
        chunks.append((data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]))
        pos += 12 + length
    header = next(body for kind, body in chunks if kind == b"IHDR")
    width, height = int.from_bytes(header[0:4], "big"), int.from_bytes(header[4:8], "big")
    depth, colour, interlace = header[8], header[9], header[12]
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        raise ValueError("a PNG of depth %d, colour type %d, interlace %d" % (depth, colour, interlace))
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up, corner = previous[i], previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        previous = line
        rows.append(bytes(line) if step == 3 else bytes(b for i, b in enumerate(line) if i % 4 != 3))
    return width, height, rows


def ppm_rgb(path):
    """A binary PPM's (width, height, RGB bytes)."""
    with open(path, "rb") as f:
        data = f.read()
    fields = data.split(None, 4)
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError("%s is not an 8-bit binary PPM" % path)
    return int(fields[1]), int(fields[2]), fields[4]


def differing(a, b, top, bottom):
    row = 420 * 4
    return sum(1 for i in range(top * row, bottom * row, 4) if a[i:i + 3] != b[i:i + 3])


def replay(args):
    site = Site(args.site, args.demo)
    browser = Browser()
    try:
        query = "?timedemo=demo/" + os.path.basename(args.demo) + ("&classic" if args.classic else "")
        browser.open(site.url + "index.html" + query)
        browser.wait_for("/^(timedemo:|farrun: )/m.test(%s)" % LOG_TEXT,
                         args.timeout, "the timed demo's summary")
        sys.stdout.write(browser.log())
        return report_errors(browser)
    finally:
        browser.close()
        site.close()


# The page held at one flip: from that flip on, what the game shows is not passed on, and the
# flip's own picture is shown from a copy (the game goes on drawing into its screen before the
# browser paints). Set before the page's own scripts run.
HOLD_SCRIPT = """
(() => {
  let module;
  Object.defineProperty(window, "Module", { configurable: true, get() { return module; }, set(m) {
    module = m;
    if (!m || !m.farrunShow || m.farrunShow.held) return;
    const show = m.farrunShow;
    let flips = 0;
    m.farrunShow = function (pixels, w, h, pitch) {
      if (window.farrunHeld) return;
      if (pixels === 0) return show(pixels, w, h, pitch);
      if (++flips < %d) return show(pixels, w, h, pitch);
      const copy = m._malloc(pitch * h);
      m.HEAPU8.copyWithin(copy, pixels, pixels + pitch * h);
      show(copy, w, h, pitch);
      window.farrunHeld = true;
    };
    m.farrunShow.held = true;
  } });
})();
"""
# A viewport in which the page enlarges the picture three times.
SHOT_VIEW = (1300, 820)
SHOT_SCALE = 3


def shot(args):
    site = Site(args.site, args.demo)
    browser = Browser()
    try:
        width, height = SHOT_VIEW
        browser.command("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1, mobile=False)
        browser.command("Page.addScriptToEvaluateOnNewDocument", source=HOLD_SCRIPT % args.frame)
        query = "?timedemo=demo/" + os.path.basename(args.demo) + ("&classic" if args.classic else "")
        browser.open(site.url + "index.html" + query)
        browser.wait_for("window.farrunHeld === true", args.timeout, "flip %d of the timed demo" % args.frame)
        # Two animation frames: the held picture is painted at the first.
        browser.evaluate("new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))", wait=True)
        box = browser.evaluate("(() => { const r = document.getElementById('screen').getBoundingClientRect();"
                               " return [r.left, r.top, r.width, r.height]; })()")
        # The page lays the canvas out on whole pixels, a half rounded up.
        left, top, shown_w, shown_h = (int(math.floor(v + 0.5)) for v in box)
        data = base64.b64decode(browser.command("Page.captureScreenshot", format="png")["data"])
        _, _, rows = png_rgb(data)
        native_w, native_h, native = ppm_rgb(args.native)
        print("canvas shown at %d,%d, %dx%d; the desktop picture %dx%d" % (left, top, shown_w, shown_h, native_w, native_h))
        if (shown_w, shown_h) != (native_w * SHOT_SCALE, native_h * SHOT_SCALE):
            print("FAIL: the page did not show the picture %d times enlarged" % SHOT_SCALE, file=sys.stderr)
            return 1
        # Every screen pixel of each enlarged pixel equals the desktop picture's pixel.
        wrong = 0
        for y in range(native_h * SHOT_SCALE):
            row = rows[top + y]
            for x in range(native_w * SHOT_SCALE):
                at = ((y // SHOT_SCALE) * native_w + x // SHOT_SCALE) * 3
                shown = row[(left + x) * 3:(left + x) * 3 + 3]
                if shown != native[at:at + 3]:
                    wrong += 1
        print("screen pixels unlike the desktop picture at flip %d: %d of %d" % (args.frame, wrong, shown_w * shown_h))
        if wrong:
            if args.keep:
                with open(args.keep, "wb") as f:
                    f.write(data)
            print("FAIL: the page's picture differs from the desktop game's", file=sys.stderr)
            return 1
        return report_errors(browser)
    finally:
        browser.close()
        site.close()


# The title's lockout (half a second on the default game), then play.
TITLE_S = 3
HOLD_S = 1.5
STAGE_S = 150
BEST_FILE = "/home/web_user/.local/share/farrun/best-score"


def play(args):
    site = Site(args.site)
    browser = Browser()
    try:
        browser.open(site.url + "index.html")
        browser.wait_for("typeof Module !== 'undefined' && Module.calledRun", 60, "the game's start")
        time.sleep(TITLE_S)
        # The browser holds sound until the first key; then the game's mixer is heard.
        held = browser.evaluate("Module.farrunAudioBlocks")
        browser.press("Space")
        time.sleep(1)
        blocks, peak = browser.evaluate("[Module.farrunAudioBlocks, Module.farrunAudioPeak]")
        print("Web Audio blocks played: %d before the first key, %d after; loudest sample %d" % (held, blocks, peak))
        # The page rendered its sounds from their text: the same bytes as the desktop build's.
        if args.data:
            unlike = sounds_unlike(browser, args.data)
            if unlike:
                print("FAIL: the page's sounds differ from the desktop build's: %s" % ", ".join(unlike), file=sys.stderr)
                return 1
        if held != 0 or blocks == 0 or peak == 0:
            print("FAIL: sound did not start with the first key", file=sys.stderr)
            return 1
        # Standing still the ground does not move; walking right it scrolls past.
        still_a = browser.evaluate(CANVAS_PIXELS)
        time.sleep(0.5)
        still_b = browser.evaluate(CANVAS_PIXELS)
        browser.key("ArrowRight", True)
        time.sleep(HOLD_S)
        walk_a = browser.evaluate(CANVAS_PIXELS)
        time.sleep(0.5)
        walk_b = browser.evaluate(CANVAS_PIXELS)
        browser.key("ArrowRight", False)
        ground_top, ground_bottom = 200, 250
        still = differing(still_a, still_b, ground_top, ground_bottom)
        walked = differing(walk_a, walk_b, ground_top, ground_bottom)
        print("ground pixels changed in half a second: %d standing, %d walking" % (still, walked))
        if walked <= 10 * max(still, 100):
            print("FAIL: the runner did not move the terrain", file=sys.stderr)
            return 1
        if args.screenshot:
            browser.screenshot(args.screenshot)
        # The stage runs out; the result screen keeps the score as the best.
        browser.key("ArrowRight", True)
        browser.wait_for("FS.analyzePath(%r).exists" % BEST_FILE, STAGE_S, "the best score's file")
        browser.key("ArrowRight", False)
        best = browser.evaluate("FS.readFile(%r, {encoding: 'utf8'})" % BEST_FILE)
        syncs = browser.evaluate("Module.farrunSyncs")
        browser.wait_for("Module.farrunSyncs >= %d" % (syncs + 2), 10, "the saves written to the browser's storage")
        browser.open(site.url + "index.html")
        browser.wait_for("typeof Module !== 'undefined' && Module.calledRun", 60, "the game's start after a reload")
        again = browser.evaluate("FS.analyzePath(%r).exists ? FS.readFile(%r, {encoding: 'utf8'}) : null" % (BEST_FILE, BEST_FILE))
        print("best score file before the reload: %r, after: %r" % (best, again))
        if not best or again != best:
            print("FAIL: the best score did not survive the reload", file=sys.stderr)
            return 1
        # What quits on the desktop (Q on the title) returns to the title, and play starts again.
        time.sleep(TITLE_S)
        browser.press("KeyQ")
        browser.wait_for("/^OFF$/m.test(%s)" % LOG_TEXT, 10, "the game's end after Q")
        time.sleep(TITLE_S)
        browser.press("Space")
        time.sleep(1)
        before = browser.evaluate(CANVAS_PIXELS)
        browser.key("ArrowRight", True)
        time.sleep(HOLD_S)
        after = browser.evaluate(CANVAS_PIXELS)
        browser.key("ArrowRight", False)
        walked = differing(before, after, ground_top, ground_bottom)
        print("after Q on the title and a new game: %d ground pixels changed walking" % walked)
        if walked <= 10 * max(still, 100):
            print("FAIL: no new game after Q on the title", file=sys.stderr)
            return 1
        return report_errors(browser)
    finally:
        browser.close()
        site.close()


SOUND_DIGESTS = """
(async () => {
  const digests = {};
  for (const name of FS.readdir("/Sounds")) {
    if (!name.endsWith(".wav")) continue;
    const hash = await crypto.subtle.digest("SHA-256", FS.readFile("/Sounds/" + name));
    digests[name] = Array.from(new Uint8Array(hash), (b) => b.toString(16).padStart(2, "0")).join("");
  }
  return digests;
})()
"""


def sounds_unlike(browser, data):
    """The sounds (by name) in which the page's and the desktop data's differ, or which only one
    of them has."""
    page = browser.evaluate(SOUND_DIGESTS, wait=True)
    folder = os.path.join(data, "Sounds")
    desktop = {}
    for name in os.listdir(folder):
        if name.endswith(".wav"):
            with open(os.path.join(folder, name), "rb") as f:
                desktop[name] = hashlib.sha256(f.read()).hexdigest()
    print("sounds rendered by the page: %d, alike the desktop build's: %d of %d"
          % (len(page), sum(1 for n in page if desktop.get(n) == page[n]), len(desktop)))
    return sorted(n for n in set(page) | set(desktop) if page.get(n) != desktop.get(n))


# A gamepad of the test's own in place of the browser's: a pad in the standard layout whose
# stick and buttons the test sets (window.farrunTestPad), connected from the start.
PAD_SCRIPT = """
(() => {
  const button = () => ({ pressed: false, touched: false, value: 0 });
  window.farrunTestPad = { id: "test pad", index: 0, connected: true, mapping: "standard",
    axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, button), timestamp: 0 };
  navigator.getGamepads = () => [window.farrunTestPad, null, null, null];
})();
"""
# What the pad does in each case, set by an expression and undone by another.
PAD_INPUTS = [
    ("the left stick pushed right", "farrunTestPad.axes[0] = 1", "farrunTestPad.axes[0] = 0"),
    ("the d-pad's right", "farrunTestPad.buttons[15].pressed = true", "farrunTestPad.buttons[15].pressed = false"),
]


def pad(args):
    """Each input in a new game of its own: a runner that walked into a wall stays there."""
    site = Site(args.site)
    browser = Browser()
    try:
        browser.command("Page.addScriptToEvaluateOnNewDocument", source=PAD_SCRIPT)
        ground_top, ground_bottom = 200, 250
        failed = False
        for what, hold, release in PAD_INPUTS:
            browser.open(site.url + "index.html")
            browser.wait_for("typeof Module !== 'undefined' && Module.calledRun", 60, "the game's start")
            time.sleep(TITLE_S)
            browser.press("Space")
            time.sleep(1)
            still_a = browser.evaluate(CANVAS_PIXELS)
            time.sleep(0.5)
            still = differing(still_a, browser.evaluate(CANVAS_PIXELS), ground_top, ground_bottom)
            browser.evaluate(hold)
            time.sleep(HOLD_S)
            walk_a = browser.evaluate(CANVAS_PIXELS)
            time.sleep(0.5)
            walked = differing(walk_a, browser.evaluate(CANVAS_PIXELS), ground_top, ground_bottom)
            browser.evaluate(release)
            print("ground pixels changed in half a second: %d standing, %d with %s" % (still, walked, what))
            if walked <= 10 * max(still, 100):
                print("FAIL: %s did not move the runner" % what, file=sys.stderr)
                failed = True
        return report_errors(browser) or int(failed)
    finally:
        browser.close()
        site.close()


# The display's refresh in place of the browser's: animation frames at a fixed rate (a virtual
# vsync on the page's clock), and the game's flips counted with their times.
PACE_SCRIPT = """
(() => {
  const period = 1000 / %g;
  let queued = [];
  const tick = () => {
    const now = performance.now();
    const due = queued;
    queued = [];
    for (const f of due) f(now);
    setTimeout(tick, period - (performance.now() %% period));
  };
  setTimeout(tick, period);
  window.requestAnimationFrame = (f) => { queued.push(f); return queued.length; };
  window.farrunFlips = [];
  let module;
  Object.defineProperty(window, "Module", { configurable: true, get() { return module; }, set(m) {
    module = m;
    if (!m || !m.farrunShow || m.farrunShow.paced) return;
    const show = m.farrunShow;
    m.farrunShow = function (pixels, w, h, pitch) {
      if (pixels !== 0) window.farrunFlips.push(performance.now());
      return show(pixels, w, h, pitch);
    };
    m.farrunShow.paced = true;
  } });
})();
"""
PACE_SKIP_S = 2
PACE_MEASURE_S = 10


def pace(args):
    """Frames a second of a recorded run shown at normal speed, with animation frames at each of
    the given display rates (a figure, not a test)."""
    site = Site(args.site, args.demo)
    try:
        for rate in args.rates:
            browser = Browser()
            try:
                browser.command("Page.addScriptToEvaluateOnNewDocument", source=PACE_SCRIPT % rate)
                browser.open(site.url + "index.html?playdemo=demo/" + os.path.basename(args.demo))
                browser.wait_for("window.farrunFlips && window.farrunFlips.length > 0", 60, "the first flip")
                time.sleep(PACE_SKIP_S + PACE_MEASURE_S + 1)
                flips = browser.evaluate("window.farrunFlips")
                start = flips[0] + PACE_SKIP_S * 1000
                window = [t for t in flips if start <= t < start + PACE_MEASURE_S * 1000]
                gaps = [b - a for a, b in zip(window, window[1:])]
                print("%g Hz: %.2f frames a second over %d s (the game's 62.5); steps %.1f to %.1f ms, "
                      "%d over 20 ms" % (rate, len(window) / PACE_MEASURE_S, PACE_MEASURE_S,
                                         min(gaps), max(gaps), sum(1 for g in gaps if g > 20)))
            finally:
                browser.close()
        return 0
    finally:
        site.close()


def lines(args):
    """The game's standard output ("open" as the course is read) is the log's, not the player's;
    ?log shows it. A line meant for a player (a recorded run the game refuses) is on the
    player's line."""
    junk = tempfile.NamedTemporaryFile(suffix=".demo")
    junk.write(b"not a recorded run\n")
    junk.flush()
    site = Site(args.site, junk.name)
    browser = Browser()
    failed = []
    try:
        for query, log_shown in (("", False), ("?log", True)):
            browser.open(site.url + "index.html" + query)
            browser.wait_for(STARTED + " && /^open$/m.test(%s)" % LOG_TEXT, 60, "the game's first line")
            shown = browser.evaluate(SHOWN_TEXT)
            print("%r: the page shows %r" % (query, shown))
            if ("open" in shown.split()) != log_shown:
                failed.append("%r: the game's output %s" % (query, "is hidden" if log_shown else "is shown to the player"))
        refused = os.path.basename(junk.name)
        browser.open(site.url + "index.html?playdemo=demo/" + refused)
        browser.wait_for(STARTED + " && /%s/.test(%s)" % (refused, LOG_TEXT), 60, "the refused run's line")
        said = browser.evaluate(MESSAGE_TEXT)
        print("a recorded run the game refuses: the player's line says %r" % said)
        if refused not in said or "\n" in said:
            failed.append("the refused run is not named on one line for the player")
        return finish(browser, failed)
    finally:
        browser.close()
        site.close()
        junk.close()


def finish(browser, failed):
    """1 when a case failed or the page logged errors (each printed), else 0."""
    for failure in failed:
        print("FAIL: " + failure, file=sys.stderr)
    return report_errors(browser) or int(bool(failed))


# The browser's storage as the page keeps it, one record a file (the database emscripten's IDBFS
# used): what another tab writes, and what a damaged record holds.
SAVES_HOME = "/home/web_user"
STORE_RECORDS = """
new Promise((resolve, reject) => {
  const open = indexedDB.open("%s", 21);
  open.onupgradeneeded = () => open.result.createObjectStore("FILE_DATA").createIndex("timestamp", "timestamp", {unique: false});
  open.onerror = () => reject(String(open.error));
  open.onsuccess = () => {
    const records = %s;
    const tx = open.result.transaction("FILE_DATA", "readwrite");
    for (const [path, contents] of Object.entries(records))
      tx.objectStore("FILE_DATA").put(contents === null ? {timestamp: new Date(), mode: 0o40755}
        : {timestamp: new Date(), mode: 0o100644,
           contents: typeof contents === "string" ? new TextEncoder().encode(contents) : contents}, path);
    tx.oncomplete = () => { open.result.close(); resolve(true); };
    tx.onabort = () => reject(String(tx.error));
  };
})
"""
READ_RECORD = """
new Promise((resolve, reject) => {
  const open = indexedDB.open("%s", 21);
  open.onerror = () => reject(String(open.error));
  open.onsuccess = () => {
    const get = open.result.transaction("FILE_DATA", "readonly").objectStore("FILE_DATA").get(%s);
    get.onsuccess = () => {
      open.result.close();
      const r = get.result;
      resolve(r && r.contents instanceof Uint8Array ? new TextDecoder().decode(r.contents) : null);
    };
  };
})
"""


def store_records(browser, records, raw=False):
    """records: path -> text (None: a folder), or (raw) path -> a JavaScript expression of the
    stored contents."""
    body = "{%s}" % ", ".join("%s: %s" % (json.dumps(p), v if raw else json.dumps(v)) for p, v in records.items())
    browser.evaluate(STORE_RECORDS % (SAVES_HOME, body), wait=True)


def stored(browser, path):
    return browser.evaluate(READ_RECORD % (SAVES_HOME, json.dumps(path)), wait=True)


SAVE_ROUNDS_S = 3   # three of the page's once-a-second saves
NO_INDEXEDDB = "Object.defineProperty(window, 'indexedDB', { configurable: true, get: () => undefined });"
WRITE_FAILED = "could not be written to the browser"


def storage_without_indexeddb(browser, site, failed):
    """No IndexedDB at all: the game starts, and says once that saves last for the visit."""
    browser.command("Page.addScriptToEvaluateOnNewDocument", source=NO_INDEXEDDB)
    browser.open(site.url + "index.html")
    try:
        browser.wait_for(STARTED + " && /^open$/m.test(%s)" % LOG_TEXT, 60, "the game's start")
    except TimeoutError as error:
        failed.append("no IndexedDB: %s" % error)
        return
    time.sleep(SAVE_ROUNDS_S)
    said, log = browser.evaluate(MESSAGE_TEXT), browser.log()
    print("no IndexedDB: the player's line says %r" % said)
    if "this visit only" not in said or log.count("this visit only") != 1:
        failed.append("no IndexedDB: the player is not told once that saves last for the visit")


def storage_damaged_record(browser, site, failed):
    """A stored best score whose contents is a number (in its folders, as a game that saved
    stores it): ignored by name, the game's standard streams are its own (its lines reach the
    log), and Q on the title starts it again."""
    browser.open(site.url + "index.html")
    browser.wait_for(STARTED, 60, "the game's start")
    folders = [BEST_FILE.rsplit("/", n)[0] for n in (3, 2, 1)]
    store_records(browser, dict({folder: "null" for folder in folders}, **{BEST_FILE: "7"}), raw=True)
    browser.open(site.url + "index.html")
    try:
        browser.wait_for(STARTED + " && /^open$/m.test(%s)" % LOG_TEXT, 60, "the game's first line")
        time.sleep(TITLE_S)
        browser.press("KeyQ")
        browser.wait_for("(%s).match(/^open$/mg).length >= 2" % LOG_TEXT, 20, "a new run after Q")
    except TimeoutError as error:
        failed.append("a damaged record: %s" % error)
        return
    said = browser.evaluate(MESSAGE_TEXT)
    stdin = browser.evaluate("FS.streams[0] ? FS.streams[0].path : null")
    print("a damaged record: descriptor 0 is %r; the player's line says %r" % (stdin, said))
    if stdin != "/dev/tty":   # emscripten's standard input, with no input of the page's
        failed.append("a damaged record: descriptor 0 is %r" % stdin)
    if "best-score" not in said:
        failed.append("a damaged record: the stored best score is not named")


def storage_two_tabs(browser, site, failed):
    """Another tab's writes (a file this tab read in, rewritten; a file of its own) survive this
    tab's saves; this tab's own changes are written, the last write of a file winning."""
    shared, theirs, ours = (SAVES_HOME + "/" + name for name in ("shared", "theirs", "ours"))
    browser.open(site.url + "index.html")
    browser.wait_for(STARTED, 60, "the game's start")
    store_records(browser, {shared: "an earlier visit's"})
    browser.open(site.url + "index.html")
    browser.wait_for(STARTED, 60, "the game's start after a reload")
    store_records(browser, {shared: "the other tab's", theirs: "the other tab's"})
    time.sleep(SAVE_ROUNDS_S)
    browser.evaluate("FS.writeFile(%s, %s)" % (json.dumps(ours), json.dumps("this tab's")))
    time.sleep(SAVE_ROUNDS_S)
    found = {path: stored(browser, path) for path in (shared, theirs, ours)}
    print("two tabs: stored after this tab's saves: %r" % found)
    if found[shared] != "the other tab's" or found[theirs] != "the other tab's":
        failed.append("two tabs: this tab's saves undid the other tab's writes")
    if found[ours] != "this tab's":
        failed.append("two tabs: this tab's own file was not written")
    browser.evaluate("FS.writeFile(%s, %s)" % (json.dumps(shared), json.dumps("this tab's, later")))
    time.sleep(SAVE_ROUNDS_S)
    if stored(browser, shared) != "this tab's, later":
        failed.append("two tabs: this tab's later write of a file did not win")


def storage_throws(browser, site, failed):
    """Storage that throws (a full quota, a private window): said once, then tried again quietly
    until it takes the file."""
    browser.open(site.url + "index.html")
    browser.wait_for(STARTED, 60, "the game's start")
    browser.evaluate("window.farrunPut = IDBObjectStore.prototype.put;"
                     "IDBObjectStore.prototype.put = function () {"
                     " throw new DOMException('the quota is used up', 'QuotaExceededError'); }")
    probe = SAVES_HOME + "/probe"
    browser.evaluate("FS.writeFile(%s, 'kept')" % json.dumps(probe))
    time.sleep(SAVE_ROUNDS_S + 1)
    said = browser.log().count(WRITE_FAILED)
    browser.evaluate("IDBObjectStore.prototype.put = window.farrunPut")
    time.sleep(SAVE_ROUNDS_S)
    kept = stored(browser, probe)
    print("storage that throws: said %d times in %d s; once it takes writes the file is %r" % (said, SAVE_ROUNDS_S + 1, kept))
    if said != 1:
        failed.append("storage that throws: said %d times, not once" % said)
    if kept != "kept":
        failed.append("storage that throws: the file was not written once storage took it")


def storage(args):
    """Each case in a browser of its own (a profile of its own, so storage of its own)."""
    site = Site(args.site)
    failed, errors = [], 0
    try:
        for case in (storage_without_indexeddb, storage_damaged_record, storage_two_tabs, storage_throws):
            browser = Browser()
            try:
                case(browser, site, failed)
                errors |= report_errors(browser)
            finally:
                browser.close()
    finally:
        site.close()
    for failure in failed:
        print("FAIL: " + failure, file=sys.stderr)
    return errors or int(bool(failed))


# Parameters of the address, the game's command line the page makes of them, and whether the
# player's line names a refused parameter. {site} is the page's own address.
ADDRESS_CASES = [
    ("?classic", ["--classic"], False),
    ("?classic=1", ["--classic"], False),
    ("?classic=yes", ["--classic"], False),
    ("?classic=no", [], False),
    ("?classic=0", [], False),
    ("?classic=maybe", [], True),
    ("?mute&log", ["--mute"], False),
    ("?timedemo=", [], True),
    ("?timedemo=data:application/octet-stream;base64,AAAA", [], True),
    ("?timedemo={site}demo/stage.demo", [], True),
    ("?timedemo=//example.invalid/stage.demo", [], True),
    ("?timedemo=../stage.demo", [], True),
    ("?timedemo=%252e%252e/stage.demo", [], True),
    ("?playdemo=/demo/stage.demo", [], True),
    ("?speed=fast", [], True),
]


def address(args):
    site = Site(args.site, args.demo)
    browser = Browser()
    failed = []
    try:
        for query, expected, named in ADDRESS_CASES:
            query = query.replace("{site}", site.url)
            browser.open(site.url + "index.html" + query)
            try:
                browser.wait_for(STARTED, 60, "the game's start")
            except TimeoutError:
                failed.append("%s: the game did not start" % query)
                continue
            given, said = browser.evaluate("Module.arguments"), browser.evaluate(MESSAGE_TEXT)
            print("%s: the game's arguments %r; the player's line %r" % (query, given, said))
            if given != expected:
                failed.append("%s: the game was given %r, not %r" % (query, given, expected))
            if bool(said) != named:
                failed.append("%s: %s" % (query, "not named to the player" if named else "named, though it is right"))
        # A browser that asks for less motion gets the game's reduced motion.
        browser.command("Emulation.setEmulatedMedia", features=[{"name": "prefers-reduced-motion", "value": "reduce"}])
        browser.open(site.url + "index.html")
        browser.wait_for(STARTED, 60, "the game's start with reduced motion asked for")
        given = browser.evaluate("Module.arguments")
        print("prefers-reduced-motion: reduce: the game's arguments %r" % (given,))
        if given[-2:] != ["--motion", "reduced"]:
            failed.append("prefers-reduced-motion: the game was given %r, without --motion reduced" % (given,))
        browser.command("Emulation.setEmulatedMedia", features=[])
        # A recorded run in the page's folder plays.
        browser.open(site.url + "index.html?timedemo=demo/" + os.path.basename(args.demo))
        summary = browser.wait_for("/^timedemo: .*/m.exec(%s)" % LOG_TEXT, 240, "the timed demo's summary")
        print("?timedemo=demo/%s: %r" % (os.path.basename(args.demo), summary))
        return finish(browser, failed)
    finally:
        browser.close()
        site.close()


def report_errors(browser):
    browser.evaluate("0")   # collects any console messages still in the pipe
    for error in browser.errors:
        print("page error: " + error, file=sys.stderr)
    return 1 if browser.errors else 0


SKIP = 77   # CTest's SKIP_RETURN_CODE for these tests


def can_run(site):
    """Says why the page cannot be played here, or None: the page is not built, or there is no
    Chromium."""
    if not os.path.isfile(os.path.join(site, "game.wasm")):
        return "the page is not built in %s (make web builds it; make test does so first)" % site
    if shutil.which(CHROMIUM) is None:
        return "no Chromium to run the page (make web installs it)"
    return None


def main():
    parser = argparse.ArgumentParser()
    commands = parser.add_subparsers(dest="command", required=True)
    r = commands.add_parser("replay")
    r.add_argument("site")
    r.add_argument("demo")
    r.add_argument("--classic", action="store_true")
    r.add_argument("--timeout", type=int, default=240)
    s = commands.add_parser("shot")
    s.add_argument("site")
    s.add_argument("demo")
    s.add_argument("frame", type=int)
    s.add_argument("native")
    s.add_argument("--classic", action="store_true")
    s.add_argument("--timeout", type=int, default=240)
    s.add_argument("--keep", help="where to keep the page's screenshot when it differs")
    p = commands.add_parser("play")
    p.add_argument("site")
    p.add_argument("--screenshot")
    p.add_argument("--data", help="the desktop build's data directory, whose sounds the page's must equal")
    c = commands.add_parser("pace")
    c.add_argument("site")
    c.add_argument("demo")
    c.add_argument("rates", type=float, nargs="+")
    g = commands.add_parser("pad")
    g.add_argument("site")
    for name in ("lines", "storage"):
        commands.add_parser(name).add_argument("site")
    a = commands.add_parser("address")
    a.add_argument("site")
    a.add_argument("demo")
    args = parser.parse_args()
    reason = can_run(args.site)
    if reason:
        print("SKIP: " + reason)
        return SKIP
    return {"replay": replay, "shot": shot, "play": play, "pad": pad, "pace": pace,
            "lines": lines, "storage": storage, "address": address}[args.command](args)


if __name__ == "__main__":
    sys.exit(main())
