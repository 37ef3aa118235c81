"""WebKitGTK's MiniBrowser (Debian's webkit2gtk-driver and the MiniBrowser of
libwebkit2gtk) under automation on an Xvfb display of its own, driven
through WebKitWebDriver's WebDriver classic over HTTP on 127.0.0.1, for the
page's checks in WebKit, the engine of Safari. Key events go through
WebDriver's input actions, which WebKit dispatches as its own input."""
import base64
import glob
import http.client
import json
import os
import shutil
import socket
import subprocess
import time

import cannot_run
import play

KEY_VALUES = {"ArrowLeft": "\ue012", "ArrowUp": "\ue013", "ArrowRight": "\ue014",
              "ArrowDown": "\ue015"}


def minibrowser():
    found = sorted(glob.glob("/usr/lib/*/webkit2gtk-4.*/MiniBrowser"))
    if not found or not shutil.which("WebKitWebDriver"):
        raise SystemExit("webkit: no WebKitWebDriver or MiniBrowser")
    return found[-1]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class WebKit:
    """One WebDriver session: MiniBrowser's window, at width x height."""

    def __init__(self, display, width, height, env=None):
        self.port = free_port()
        # Compositing goes through OpenGL, which without a GPU is Mesa's
        # software rasterizer, slow enough on a busy machine to cost the page
        # its frames; without it WebKit draws the page itself, as Chromium's
        # checks run it with --disable-gpu.
        self.driver = subprocess.Popen(
            ["WebKitWebDriver", f"--port={self.port}", "--host=local"],
            env=dict(os.environ, **(env or {}), DISPLAY=display, GDK_BACKEND="x11",
                     WEBKIT_DISABLE_COMPOSITING_MODE="1"),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        end = time.monotonic() + 20
        while True:
            try:
                self.session = None
                self.call("GET", "/status")
                break
            except OSError:
                if time.monotonic() > end or self.driver.poll() is not None:
                    raise SystemExit("webkit: WebKitWebDriver did not start")
                time.sleep(0.1)
        answer = self.call("POST", "/session", {"capabilities": {"alwaysMatch": {
            "webkitgtk:browserOptions": {"binary": minibrowser(), "args": ["--automation"]}}}})
        self.session = answer["sessionId"]
        self.version = answer["capabilities"].get("browserVersion", "?")
        self.call("POST", "window/rect", {"x": 0, "y": 0, "width": width, "height": height})

    def call(self, method, path, body=None):
        if self.session and not path.startswith("/"):
            path = f"/session/{self.session}/{path}"
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=60)
        try:
            connection.request(method, path, body=json.dumps(body) if body is not None else None,
                               headers={"Content-Type": "application/json"})
            response = connection.getresponse()
            answer = json.loads(response.read() or b"{}")
        finally:
            connection.close()
        value = answer.get("value")
        if response.status != 200:
            raise RuntimeError(f"webkit: {method} {path}: {value}")
        return value

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        try:
            self.call("DELETE", f"/session/{self.session}")
        except (RuntimeError, OSError):
            pass
        self.driver.terminate()
        try:
            self.driver.wait(20)
        except subprocess.TimeoutExpired:
            self.driver.kill()
            self.driver.wait()


class Page(play.Page):
    def __init__(self, browser, keep):
        self.browser = browser
        self.keep = keep

    def go(self, url, before=None):
        # Returns once the page has loaded. WebDriver classic has no script
        # run before the page's own, so the error watch goes in then: an
        # error in the page's first moments shows in its status line and in
        # frames that never run, both checked. A script that must run first,
        # `before`, the checks' own server writes into the page.
        self.browser.call("POST", "url", {"url": url if before is None
                                          else cannot_run.written_in(url, before)})
        self.js(play.ERROR_WATCH)

    def js(self, expression):
        # Handed back as JSON text, as the other drivers do.
        return json.loads(self.browser.call("POST", "execute/sync", {
            "script": f"return (async () => JSON.stringify(await ({expression.strip().rstrip(';')})))()",
            "args": []}) or "null")

    def key(self, key, down=True, repeat=False):
        if repeat:
            # WebKit's WebDriver drops a key down for a key already down: a
            # keyboard's repeat is made in the page instead and dispatched on
            # the canvas, where the game's listener meets it as it meets the
            # browser's own.
            code, key_code = play.KEYS[key]
            self.js(f"document.getElementById('canvas').dispatchEvent(new KeyboardEvent("
                    f"'keydown', {{key: {json.dumps(key)}, code: '{code}', keyCode: {key_code}, "
                    f"which: {key_code}, repeat: true, bubbles: true, cancelable: true}}))")
            return
        self.browser.call("POST", "actions", {"actions": [
            {"type": "key", "id": "keyboard", "actions": [
                {"type": "keyDown" if down else "keyUp", "value": KEY_VALUES.get(key, key)}]}]})

    def canvas_png(self):
        element = self.browser.call("POST", "element",
                                    {"using": "css selector", "value": "#canvas"})
        ident = next(iter(element.values()))
        return base64.b64decode(self.browser.call("GET", f"element/{ident}/screenshot"))
