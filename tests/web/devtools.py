"""A small client of Chromium's DevTools protocol over --remote-debugging-pipe
(JSON messages ended by a NUL byte, commands on the browser's fd 3, answers
and events on its fd 4), and the page's own server, for the page's checks and
benchmark."""
import contextlib
import json
import os
import shutil
import subprocess
import threading

# What headless Chromium needs on a machine without a GPU, and to ask nothing
# of the network but the page.
FLAGS = [
    "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--disable-extensions", "--disable-default-apps", "--mute-audio",
    "--force-color-profile=srgb", "--remote-debugging-pipe",
]
# Chromium will not start its sandbox as root; anyone else keeps it.
if hasattr(os, "geteuid") and os.geteuid() == 0:
    FLAGS.append("--no-sandbox")


def chromium():
    for name in ("chromium", "chromium-browser"):
        if shutil.which(name):
            return shutil.which(name)
    raise SystemExit("devtools: no chromium")


class Tab:
    """A page in a tab of its own, through a flat session."""

    def __init__(self, browser, target, session):
        self.browser = browser
        self.target = target
        self.session = session

    def send(self, method, params=None):
        return self.browser.send(method, params, self.session)

    def evaluate(self, expression):
        answer = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True})
        if "exceptionDetails" in answer:
            raise RuntimeError(f"{expression}: {answer['exceptionDetails']}")
        return answer["result"].get("value")

    def go(self, url):
        self.send("Page.navigate", {"url": url})

    def errors(self):
        return list(self.browser.errors.get(self.session, []))


class Browser:
    def __init__(self, profile, extra_flags=()):
        commands_read, self._commands = os.pipe()
        self._answers, answers_write = os.pipe()
        # The pipe's ends go to the browser as fds 3 and 4.
        self.process = subprocess.Popen(
            ["sh", "-c", f'exec "$0" "$@" 3<&{commands_read} 4>&{answers_write}',
             chromium(), *FLAGS, *extra_flags, f"--user-data-dir={profile}", "about:blank"],
            pass_fds=(commands_read, answers_write),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(commands_read)
        os.close(answers_write)
        self._next = 0
        self._answered = {}
        self._lock = threading.Condition()
        self.errors = {}
        self.requests = []
        self.events = []
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def _read(self):
        pending = b""
        while True:
            chunk = os.read(self._answers, 1 << 16)
            if not chunk:
                with self._lock:
                    self._answered[None] = True
                    self._lock.notify_all()
                return
            pending += chunk
            while b"\0" in pending:
                message, pending = pending.split(b"\0", 1)
                self._handle(json.loads(message))

    def _handle(self, message):
        with self._lock:
            if "id" in message:
                self._answered[message["id"]] = message
                self._lock.notify_all()
                return
            self.events.append(message)
        method = message.get("method")
        params = message.get("params", {})
        session = message.get("sessionId")
        if method == "Runtime.exceptionThrown":
            details = params["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            self.errors.setdefault(session, []).append(text)
        elif method == "Runtime.consoleAPICalled" and params.get("type") == "error":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params["args"])
            self.errors.setdefault(session, []).append(text)
        elif method == "Network.requestWillBeSent":
            self.requests.append(params["request"]["url"])

    def send(self, method, params=None, session=None, timeout=60):
        with self._lock:
            self._next += 1
            ident = self._next
        message = {"id": ident, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self._commands, json.dumps(message).encode() + b"\0")
        with self._lock:
            if not self._lock.wait_for(lambda: ident in self._answered or None in self._answered,
                                       timeout):
                raise TimeoutError(f"devtools: no answer to {method} in {timeout} s")
            if ident not in self._answered:
                raise RuntimeError("devtools: the browser has gone")
            answer = self._answered.pop(ident)
        if "error" in answer:
            raise RuntimeError(f"devtools: {method}: {answer['error']}")
        return answer.get("result", {})

    def new_tab(self, width, height):
        target = self.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.send("Target.attachToTarget",
                            {"targetId": target, "flatten": True})["sessionId"]
        tab = Tab(self, target, session)
        for domain in ("Page", "Runtime", "Network"):
            tab.send(f"{domain}.enable")
        tab.send("Emulation.setDeviceMetricsOverride",
                 {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
        tab.send("Emulation.setFocusEmulationEnabled", {"enabled": True})
        return tab

    def requests_outside(self, *urls):
        return [r for r in self.requests
                if not any(r.startswith(url) for url in urls) and r != "about:blank"]

    def close(self):
        try:
            self.send("Browser.close", timeout=10)
        except (RuntimeError, TimeoutError, OSError):
            pass
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self._commands)


@contextlib.contextmanager
def serve(folder):
    """The page's own server (serve.py in FOLDER) on a free port of 127.0.0.1;
    yields the address it prints."""
    server = subprocess.Popen([sys_python(), os.path.join(folder, "serve.py"), "--port", "0"],
                              stdout=subprocess.PIPE, text=True)
    try:
        line = server.stdout.readline()
        url = line.split("open ", 1)[1].split()[0] if "open " in line else ""
        if not url.startswith("http://127.0.0.1:"):
            raise SystemExit(f"devtools: serve.py said {line!r}")
        yield url
    finally:
        server.terminate()
        server.wait()


def sys_python():
    return shutil.which("python3") or "python3"
