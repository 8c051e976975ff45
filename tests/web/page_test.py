#!/usr/bin/env python3
"""Plays the web page in headless Chromium as a player would, over the
DevTools protocol on --remote-debugging-pipe, served from 127.0.0.1: a table
of checks run in order, each on the page as the one before left it.

Usage: page_test.py --site DIR --native BUILD [--window] [--keep]
  DIR    the page's folder (index.html, .js, .wasm, .data)
  BUILD  a native build: vargolex for --inspect, web_setup_reference
  --window  the page in a real window on a private Xvfb, its input from
            xdotool (WINDOW_CHECKS) instead of the headless checks
"""
import argparse
import base64
import functools
import http.server
import json
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time

SEED = 1


class Failure(Exception):
    pass


# ---- the local web server ----

def serve(site):
    handler = functools.partial(QuietHandler, directory=site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".data": "application/octet-stream",
                      ".js": "text/javascript"}

    def log_message(self, *args):
        pass


# ---- Chromium over the DevTools pipe ----

class Browser:
    """Chromium reads commands from its fd 3 and writes answers to fd 4, each
    message a JSON text ended by a NUL byte."""

    def __init__(self, chromium, profile, display=None):
        to_child_r, self.to_child = os.pipe()
        self.from_child, from_child_w = os.pipe()

        def wire():
            os.dup2(to_child_r, 3)
            os.dup2(from_child_w, 4)

        args = [chromium, "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--user-data-dir=" + profile, "--remote-debugging-pipe",
                "--window-size=800,600", "--disable-background-timer-throttling",
                "--disable-renderer-backgrounding", "--mute-audio"]
        if display is None:
            args.append("--headless")
        if os.geteuid() == 0:
            args.append("--no-sandbox")
        args.append("about:blank")
        env = dict(os.environ)
        if display is not None:
            env["DISPLAY"] = display
        self.process = subprocess.Popen(args, preexec_fn=wire, close_fds=False, env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_child_r)
        os.close(from_child_w)
        self.next_id = 0
        self.answers = {}
        self.events = queue.Queue()
        self.lock = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        buffer = b""
        while True:
            chunk = os.read(self.from_child, 1 << 16)
            if not chunk:
                with self.lock:
                    self.lock.notify_all()
                return
            buffer += chunk
            while b"\0" in buffer:
                text, buffer = buffer.split(b"\0", 1)
                message = json.loads(text)
                if "id" in message:
                    with self.lock:
                        self.answers[message["id"]] = message
                        self.lock.notify_all()
                else:
                    self.events.put(message)

    def call(self, method, params=None, session=None, timeout=30):
        self.next_id += 1
        ident = self.next_id
        message = {"id": ident, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self.to_child, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        with self.lock:
            while ident not in self.answers:
                left = deadline - time.monotonic()
                if left <= 0 or self.process.poll() is not None:
                    raise Failure(f"no answer to {method}")
                self.lock.wait(left)
            answer = self.answers.pop(ident)
        if "error" in answer:
            raise Failure(f"{method}: {answer['error']}")
        return answer.get("result", {})

    def close(self):
        try:
            self.call("Browser.close", timeout=5)
        except Failure:
            pass
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class Page:
    def __init__(self, browser):
        self.browser = browser
        target = browser.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = browser.call("Target.attachToTarget",
                                    {"targetId": target, "flatten": True})["sessionId"]
        self.call("Page.enable")
        self.call("Runtime.enable")

    def call(self, method, params=None, timeout=30):
        return self.browser.call(method, params, self.session, timeout)

    def js(self, expression, timeout=30):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True}, timeout)
        if "exceptionDetails" in result:
            raise Failure(f"{expression[:60]}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def open(self, url):
        self.call("Page.navigate", {"url": url})

    def wait_for(self, expression, seconds, what):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            value = self.js(expression)
            if value:
                return value
            time.sleep(0.05)
        raise Failure(f"{what}: not within {seconds} s")

    # ---- input as a player gives it ----

    NAMED = {"Enter": 13, "Escape": 27, "F1": 112, "F3": 114}

    def key(self, key):
        if key in self.NAMED:
            params = {"key": key, "code": key, "windowsVirtualKeyCode": self.NAMED[key]}
            if key == "Enter":
                params["text"] = "\r"
        else:
            params = {"key": key, "text": key}
        self.call("Input.dispatchKeyEvent", {"type": "keyDown", **params})
        self.call("Input.dispatchKeyEvent", {"type": "keyUp", **params})

    def type(self, text, pause=0.05):
        for ch in text:
            self.key("Enter" if ch == "\r" else ch)
            time.sleep(pause)

    def click(self, x, y):
        """A left click at the game's (x, y) of 640x480."""
        rect = self.js("(() => { const r = Module.canvas.getBoundingClientRect();"
                       " return [r.left, r.top, r.width, r.height]; })()")
        px = rect[0] + (x + 0.5) * rect[2] / 640
        py = rect[1] + (y + 0.5) * rect[3] / 480
        self.call("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": px, "y": py})
        for kind, buttons in (("mousePressed", 1), ("mouseReleased", 0)):
            self.call("Input.dispatchMouseEvent", {"type": kind, "x": px, "y": py,
                                                   "button": "left", "buttons": buttons,
                                                   "clickCount": 1})
            time.sleep(0.1)

    # ---- what the page shows and keeps ----

    def mode(self):
        return self.js("Module.canvas.dataset.mode || ''")

    def canvas_rgb(self):
        data = self.js("""(() => {
            const c = Module.canvas;
            const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            let s = '';
            for (let i = 0; i < d.length; i += 4)
              s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
            return btoa(s); })()""")
        return base64.b64decode(data)

    def file(self, path):
        data = self.js(f"""(() => {{
            try {{ const d = FS.readFile({json.dumps(path)}); let s = '';
                   for (let i = 0; i < d.length; i++) s += String.fromCharCode(d[i]);
                   return btoa(s); }} catch (e) {{ return null; }} }})()""")
        return None if data is None else base64.b64decode(data)

    def stored_file(self, name):
        """The file as IndexedDB holds it, read by the database's own API."""
        data = self.js(f"""new Promise((done) => {{
            const open = indexedDB.open('/saves');
            open.onerror = () => done(null);
            open.onsuccess = () => {{
              const db = open.result;
              const get = db.transaction(['FILE_DATA']).objectStore('FILE_DATA')
                            .get('/saves/' + {json.dumps(name)});
              get.onsuccess = () => {{
                const v = get.result; if (!v || !v.contents) {{ done(null); return; }}
                const d = new Uint8Array(v.contents); let s = '';
                for (let i = 0; i < d.length; i++) s += String.fromCharCode(d[i]);
                done(btoa(s)); }};
              get.onerror = () => done(null); }}; }})""")
        return None if data is None else base64.b64decode(data)


# ---- the checks ----

class Run:
    def __init__(self, args, page, url, work):
        self.args = args
        self.page = page
        self.url = url
        self.work = work
        self.measures = {}

    def inspect(self, data, name):
        path = os.path.join(self.work, name)
        with open(path, "wb") as f:
            f.write(data)
        out = subprocess.run([os.path.join(self.args.native, "vargolex"), "--inspect", path,
                              "--compact"], capture_output=True, text=True, check=True).stdout
        return json.loads(out)

    def start_page(self):
        self.page.open(self.url)
        self.page.wait_for("typeof Module !== 'undefined' && Module.vgx &&"
                           " Module.vgx.stats().frames > 0", 10, "the first frame")

    def pass_title(self):
        """Keys until the setup screen's mode; each key waits for its effect."""
        deadline = time.monotonic() + 20
        while self.page.mode() != "640x480":
            if time.monotonic() > deadline:
                raise Failure("the title did not give way to the setup screen")
            self.page.key(" ")
            time.sleep(0.4)
        time.sleep(0.5)

    def setup_difference(self):
        """The box (x, y, w, h) of the pixels where the canvas differs from
        the native setup screen, None when it is the same; a size mismatch
        is a Failure."""
        ours = self.page.canvas_rgb()
        if len(ours) != len(self.reference):
            raise Failure(f"the canvas has {len(ours) // 3} pixels,"
                          f" the reference {len(self.reference) // 3}")
        xs, ys = [], []
        for i in range(0, len(ours), 3):
            if ours[i:i + 3] != self.reference[i:i + 3]:
                xs.append((i // 3) % 640)
                ys.append((i // 3) // 640)
        if not xs:
            return None
        return min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1

    def setup_matches(self):
        """None when any difference from the native setup screen lies inside
        one cursor's box, else what differs."""
        box = self.setup_difference()
        if box is None or (box[2] <= 12 and box[3] <= 19):
            return None
        return f"pixels differ in a box {box[2]}x{box[3]} at ({box[0]},{box[1]}), more than the cursor"

    def first_frame(self):
        self.start_page()
        stats = self.page.js("(() => { const s = Module.vgx.stats();"
                             " const n = performance.getEntriesByType('navigation')[0];"
                             " return [s.firstFrameAt, n ? n.startTime : 0]; })()")
        ms = stats[0] - stats[1]
        self.measures["first frame after navigation (ms)"] = round(ms)
        if ms > 2000:
            raise Failure(f"the first frame came {ms:.0f} ms after navigation")

    def title_key(self):
        self.page.wait_for("Module.canvas.dataset.mode === '320x200'", 5, "the title's mode")
        self.pass_title()

    def setup_pixels(self):
        reference = os.path.join(self.work, "setup.ppm")
        subprocess.run([os.path.join(self.args.native, "web_setup_reference"), reference,
                        os.path.join(self.work, "native-saves")], check=True,
                       stdout=subprocess.DEVNULL)
        with open(reference, "rb") as f:
            self.reference = f.read().split(b"\n", 3)[3]
        problem = self.setup_matches()
        if problem:
            raise Failure(problem)

    def manual(self):
        self.page.key("I")
        # The viewer: grey on blue, most of the screen blue.
        blue = ("(() => { const c = Module.canvas; if (c.width !== 640) return false;"
                " const d = c.getContext('2d').getImageData(0, 0, 640, 480).data; let n = 0;"
                " for (let i = 0; i < d.length; i += 4)"
                "   if (d[i] === 0 && d[i + 1] === 0 && d[i + 2] === 170) n++;"
                " return n > 640 * 480 / 2; })()")
        self.page.wait_for(blue, 10, "the manual's page")
        self.page.key("Escape")
        deadline = time.monotonic() + 10
        while (problem := self.setup_matches()) is not None:
            if time.monotonic() > deadline:
                raise Failure("after the manual the setup screen is not back: " + problem)
            time.sleep(0.2)

    def human_turn(self):
        page = self.page
        page.key("G")  # "Start Game"
        time.sleep(1.5)
        page.type("Web Lines\r")  # the corporation's name is asked first
        time.sleep(0.5)
        page.type("LLM-\r")  # a design at the first starbase, and "Buy It"
        time.sleep(0.3)
        page.type("Y")
        time.sleep(0.5)
        before = page.js("FS.stat('/saves/VARGOLEX.AUT').mtime.getTime()")
        self.save(1)
        saved = self.inspect(self.saved, "slot1.sv")
        ships = [s for s in saved["Players"][0]["Ships"] if s["InUse"]]
        if not any(s["Pods"] == "LLM" for s in ships):
            raise Failure("no ship of the design LLM in the saved game: " +
                          ", ".join(s["Pods"] for s in ships))
        page.key("D")  # "EndTurn"
        page.wait_for(f"FS.stat('/saves/VARGOLEX.AUT').mtime.getTime() !== {before}", 120,
                      "the next human turn's autosave")
        time.sleep(0.5)
        turn = self.inspect(page.file("/saves/VARGOLEX.AUT"), "auto.sv")["TurnNumber"]
        if turn <= saved["TurnNumber"]:
            raise Failure(f"the turn did not end: turn {turn} after {saved['TurnNumber']}")

    def save(self, slot):
        page = self.page
        name = f"/saves/VARGOLEX.SV{slot}"
        before = page.js(f"(() => {{ try {{ return FS.stat('{name}').mtime.getTime(); }}"
                         " catch (e) { return 0; } })()")
        page.key("F1")
        time.sleep(0.3)
        page.type(f"S{slot}")
        page.wait_for(f"(() => {{ try {{ return FS.stat('{name}').mtime.getTime() !== {before}; }}"
                      " catch (e) { return false; } })()", 10, f"the save in slot {slot}")
        time.sleep(0.5)
        self.saved = page.file(name)

    def save_reload_load(self):
        page = self.page
        kept = page.stored_file("VARGOLEX.SV1")
        if kept != self.saved:
            raise Failure("IndexedDB does not hold the saved game as written")
        self.start_page()
        if page.file("/saves/VARGOLEX.SV1") != self.saved:
            raise Failure("after the reload the saved game is not in the page's folder")
        page.wait_for("Module.canvas.dataset.mode === '320x200'", 5, "the title's mode")
        self.pass_title()
        page.type("L")  # "Load saved game."
        time.sleep(0.5)
        page.type("1")
        time.sleep(2)
        first = self.inspect(self.saved, "slot1.sv")
        self.save(2)
        again = self.inspect(self.saved, "slot2.sv")
        if first != again:
            differing = [k for k in first if first[k] != again.get(k)]
            raise Failure("the game loaded and saved again differs in " + ", ".join(differing))

    def computer_game(self):
        page = self.page
        page.key("F1")
        time.sleep(0.3)
        page.type("P10")  # "Players": player 1 to the computer, done
        time.sleep(0.3)
        page.key("F3")  # fast mode: shorter fights
        page.key("D")  # this turn ends as it was begun, a human's
        started = time.monotonic()
        # The computers play to the end; a key leaves the game-over screen,
        # and the program ends.
        deadline = started + 400
        while page.js("window.vargolexExitCode === undefined"):
            if time.monotonic() > deadline:
                raise Failure("the computers' game did not end")
            time.sleep(2)
            page.key("x")
        self.measures["computer-only game to its end (s)"] = round(time.monotonic() - started)
        code = page.js("window.vargolexExitCode")
        if code != 0:
            raise Failure(f"the program ended with exit code {code}")


class WindowRun(Run):
    """The page in a real Chromium window on a private X server, its keys,
    clicks and wheel from xdotool: what a player's desktop sends."""

    def __init__(self, args, page, url, work, display):
        super().__init__(args, page, url, work)
        self.display = display

    def xdotool(self, *words):
        subprocess.run(["xdotool", *words], check=True, env={**os.environ, "DISPLAY": self.display},
                       stdout=subprocess.DEVNULL)

    def screen_point(self, x, y):
        """The X screen's point that shows the game's (x, y)."""
        return self.page.js(f"""(() => {{
            const r = Module.canvas.getBoundingClientRect();
            const left = screenX + (outerWidth - innerWidth) / 2;
            const top = screenY + outerHeight - innerHeight;
            return [Math.round(left + r.left + ({x} + 0.5) * r.width / 640),
                    Math.round(top + r.top + ({y} + 0.5) * r.height / 480)]; }})()""")

    def window_start(self):
        self.start_page()
        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                                 "Vargolex III"], capture_output=True, text=True, check=True,
                                env={**os.environ, "DISPLAY": self.display}, timeout=20)
        self.xdotool("windowfocus", "--sync", window.stdout.split()[0])

    def window_title_key(self):
        self.page.wait_for("Module.canvas.dataset.mode === '320x200'", 5, "the title's mode")
        deadline = time.monotonic() + 20
        while self.page.mode() != "640x480":
            if time.monotonic() > deadline:
                raise Failure("keys from X did not pass the title")
            self.xdotool("key", "space")
            time.sleep(0.4)
        time.sleep(0.5)

    def window_setup_pixels(self):
        x, y = self.screen_point(100, 300)
        self.xdotool("mousemove", str(x), str(y))
        time.sleep(0.5)
        self.setup_pixels()
        box = self.setup_difference()
        if box is None or not (100 <= box[0] and box[0] + box[2] <= 112 and 300 <= box[1] and
                               box[1] + box[3] <= 319):
            raise Failure(f"the cursor is not drawn at the pointer's place (100,300): {box}")

    def window_manual(self):
        x, y = self.screen_point(470, 460)  # "Instructions"
        self.xdotool("mousemove", str(x), str(y), "click", "1")
        blue = ("(() => { const d = Module.canvas.getContext('2d')"
                ".getImageData(0, 0, 640, 480).data; let n = 0;"
                " for (let i = 0; i < d.length; i += 4)"
                "   if (d[i] === 0 && d[i + 1] === 0 && d[i + 2] === 170) n++;"
                " return n > 640 * 480 / 2; })()")
        self.page.wait_for(blue, 10, "the manual after a click on Instructions")
        time.sleep(0.3)
        before = self.page.canvas_rgb()
        self.xdotool("click", "5")  # the wheel towards the player
        time.sleep(0.5)
        if self.page.canvas_rgb() == before:
            raise Failure("the wheel did not scroll the manual")
        self.xdotool("key", "Escape")
        deadline = time.monotonic() + 10
        while (problem := self.setup_matches()) is not None:
            if time.monotonic() > deadline:
                raise Failure("after the manual the setup screen is not back: " + problem)
            time.sleep(0.2)


WINDOW_CHECKS = [
    ("the page opens in a window", WindowRun.window_start),
    ("a key from X passes the title", WindowRun.window_title_key),
    ("the setup screen in the window equals the native one; the cursor follows X's pointer",
     WindowRun.window_setup_pixels),
    ("a click opens the manual, the wheel scrolls it, Esc closes it", WindowRun.window_manual),
]


def start_xvfb():
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                               "-nolisten", "tcp"], pass_fds=(write,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            raise Failure("Xvfb did not start")
        number += chunk
    os.close(read)
    return server, ":" + number.decode().strip()


CHECKS = [
    ("the first frame within 2 s", Run.first_frame),
    ("a key passes the title", Run.title_key),
    ("the setup screen equals the native one outside the cursor", Run.setup_pixels),
    ("the manual opens and closes", Run.manual),
    ("a human turn buys a ship and ends", Run.human_turn),
    ("F1 saves; reloaded, the game loads with the same records", Run.save_reload_load),
    ("a computer-only game runs to its end", Run.computer_game),
]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--native", required=True)
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    parser.add_argument("--window", action="store_true",
                        help="a real window on a private Xvfb, input from xdotool")
    args = parser.parse_args()
    chromium = os.environ.get("VARGOLEX_CHROMIUM") or shutil.which("chromium") or \
        shutil.which("chromium-browser")
    if not chromium:
        print("page_test: no chromium on PATH (set VARGOLEX_CHROMIUM)", file=sys.stderr)
        return 2
    work = tempfile.mkdtemp(prefix="vargolex-web-")
    os.makedirs(os.path.join(work, "native-saves"))
    server = serve(args.site)
    xserver, display = start_xvfb() if args.window else (None, None)
    browser = Browser(chromium, os.path.join(work, "profile"), display)
    failed = 0
    try:
        page = Page(browser)
        url = f"http://127.0.0.1:{server.server_address[1]}/index.html?arg=--seed&arg={SEED}"
        run = WindowRun(args, page, url, work, display) if args.window else Run(args, page, url, work)
        for name, check in WINDOW_CHECKS if args.window else CHECKS:
            started = time.monotonic()
            try:
                check(run)
                print(f"ok    {name} ({time.monotonic() - started:.1f} s)", flush=True)
            except (Failure, subprocess.CalledProcessError) as e:
                print(f"FAIL  {name}: {e}", flush=True)
                failed += 1
                break  # each check plays on from where the one before left
        for what, value in run.measures.items():
            print(f"measured: {what}: {value}")
    finally:
        browser.close()
        server.shutdown()
        if xserver:
            xserver.terminate()
            xserver.wait()
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
