"""Headless Firefox (Debian's firefox-esr) driven through its own WebDriver
BiDi on its remote debugging port, over a websocket of Python's own library,
for the page's checks in Gecko. Key events go through BiDi's input actions,
which Firefox dispatches as its own input."""
import base64
import json
import os
import re
import shutil
import subprocess
import threading

import play
from websocket import WebSocket

# WebDriver's codes for the keys that have no character.
KEY_VALUES = {"ArrowLeft": "\ue012", "ArrowUp": "\ue013", "ArrowRight": "\ue014",
              "ArrowDown": "\ue015"}

# A profile that asks nothing of the network but the page (the remote agent
# sets most of Firefox's own such preferences itself) and leaves the page's
# sound to the sound server the checks start.
PREFERENCES = {
    "app.normandy.enabled": False,
    "app.update.disabledForTesting": True,
    "browser.region.network.url": "",
    "browser.safebrowsing.downloads.enabled": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "browser.shell.checkDefaultBrowser": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "extensions.getAddons.cache.enabled": False,
    "messaging-system.rsexperimentloader.enabled": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "services.settings.server": "data:,",
    "toolkit.telemetry.reportingpolicy.firstRun": False,
}


def firefox():
    for name in ("firefox-esr", "firefox"):
        if shutil.which(name):
            return shutil.which(name)
    raise SystemExit("firefox: no firefox-esr")


class Firefox:
    def __init__(self, profile, env=None):
        os.makedirs(profile, exist_ok=True)
        with open(os.path.join(profile, "user.js"), "w") as f:
            for name, value in PREFERENCES.items():
                f.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
        self.process = subprocess.Popen(
            [firefox(), "--headless", "--no-remote", "--remote-debugging-port=0",
             "--profile", profile, "about:blank"],
            env=dict(os.environ, **(env or {}), MOZ_CRASHREPORTER_DISABLE="1"),
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        # It says where it listens on stderr; the rest of what it says is
        # read on and dropped, so that it never blocks on a full pipe.
        port = None
        for line in self.process.stderr:
            found = re.search(r"WebDriver BiDi listening on ws://127\.0\.0\.1:(\d+)", line)
            if found:
                port = int(found.group(1))
                break
        if port is None:
            raise SystemExit("firefox: no WebDriver BiDi port")
        threading.Thread(target=lambda: [None for _ in self.process.stderr], daemon=True).start()
        self.ws = WebSocket("127.0.0.1", port, "/session")
        self._next = 0
        self.version = self.send("session.new", {"capabilities": {}})["capabilities"][
            "browserVersion"]

    def send(self, method, params=None):
        self._next += 1
        ident = self._next
        self.ws.send(json.dumps({"id": ident, "method": method, "params": params or {}}))
        while True:
            message = json.loads(self.ws.receive())
            if message.get("id") == ident:
                break
        if message.get("type") == "error":
            raise RuntimeError(f"firefox: {method}: {message.get('error')}: "
                               f"{message.get('message')}")
        return message.get("result", {})

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        try:
            self.send("browser.close")
        except (RuntimeError, OSError, ConnectionError):
            pass
        self.ws.close()
        try:
            self.process.wait(20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class Page(play.Page):
    """The browser's first tab, at a viewport of width x height, with the
    error watch put in before the page's own scripts."""

    def __init__(self, browser, width, height, keep):
        self.browser = browser
        self.keep = keep
        self.context = browser.send("browsingContext.getTree")["contexts"][0]["context"]
        browser.send("browsingContext.setViewport",
                     {"context": self.context, "viewport": {"width": width, "height": height}})
        browser.send("script.addPreloadScript",
                     {"functionDeclaration": "() => " + play.ERROR_WATCH.rstrip(";")})

    def go(self, url, before=None):
        """Opens url, with the script `before` run ahead of the page's own."""
        added = before and self.browser.send("script.addPreloadScript", {
            "functionDeclaration": "() => {" + before + "}", "contexts": [self.context]})
        try:
            self.browser.send("browsingContext.navigate",
                              {"context": self.context, "url": url, "wait": "complete"})
        finally:
            if added:
                self.browser.send("script.removePreloadScript", {"script": added["script"]})

    def js(self, expression):
        # Handed back as JSON text: BiDi's own form of a value needs
        # undoing, and this is all the checks read.
        result = self.browser.send("script.evaluate", {
            "expression": f"(async () => JSON.stringify(await ({expression.strip().rstrip(';')})))()",
            "target": {"context": self.context}, "awaitPromise": True,
            "resultOwnership": "none"})
        if result.get("type") == "exception":
            raise RuntimeError(f"{expression}: {result['exceptionDetails'].get('text')}")
        value = result["result"]
        return json.loads(value["value"]) if value.get("type") == "string" else None

    def key(self, key, down=True, repeat=False):
        # A key already down goes down again as a repeat, as a keyboard's.
        self.browser.send("input.performActions", {"context": self.context, "actions": [
            {"type": "key", "id": "keyboard", "actions": [
                {"type": "keyDown" if down else "keyUp", "value": KEY_VALUES.get(key, key)}]}]})

    def page_png(self):
        return base64.b64decode(self.browser.send("browsingContext.captureScreenshot", {
            "context": self.context, "origin": "viewport"})["data"])

    def canvas_png(self):
        x, y = self.js("(r => [r.x, r.y])(document.getElementById('canvas')"
                       ".getBoundingClientRect())")
        shot = self.browser.send("browsingContext.captureScreenshot", {
            "context": self.context, "origin": "viewport",
            "clip": {"type": "box", "x": x, "y": y, "width": 800, "height": 600}})
        return base64.b64decode(shot["data"])
