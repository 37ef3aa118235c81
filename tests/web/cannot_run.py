"""A browser that cannot run the game, in every engine: the page opened with
WebAssembly taken away (as Lockdown Mode does), or with its SIMD refused (as
Safari before 16.4), by a script run before the page's own. The page must
say so in its status line, in the game's words, and fetch none of the
program's files.

Each engine's driver puts the script in as it can (check_page.py through
DevTools, firefox.py as a preload script); WebKit's WebDriver has no such
script, so the server writes it into the page ahead of the page's own
(`before=` in the page's address). The server here serves the same folder
with the page's own handler, keeps nothing in the browser's cache, and logs
every path asked of it."""
import contextlib
import functools
import http.server
import importlib.util
import json
import os
import threading
import time
import urllib.parse

import layout

WITHOUT_WEBASSEMBLY = "delete window.WebAssembly;"

# As a browser without SIMD: no module holding v128's type (0x7b) or an
# instruction of SIMD's prefix (0xfd) validates, and the game's program, the
# one module the page compiles, fails to compile as there.
WITHOUT_SIMD = """(() => {
  const validate = WebAssembly.validate;
  WebAssembly.validate = function (source) {
    const bytes = ArrayBuffer.isView(source)
        ? new Uint8Array(source.buffer, source.byteOffset, source.byteLength)
        : new Uint8Array(source);
    return !bytes.includes(0x7b) && !bytes.includes(0xfd) && validate.call(this, source);
  };
  const refused = () => Promise.reject(new WebAssembly.CompileError(
      "Compiling function #12 failed: invalid value type 'Simd128'"));
  for (const name of ["compile", "compileStreaming", "instantiate", "instantiateStreaming"]) {
    WebAssembly[name] = refused;
  }
})();"""

CASES = [
    ("without WebAssembly", WITHOUT_WEBASSEMBLY,
     "This browser cannot run the game: it has no WebAssembly, or has it turned off (as "
     "Lockdown Mode does). The game runs in Chrome and Edge 91, Firefox 89, Safari 16.4 or "
     "later."),
    ("without WebAssembly SIMD", WITHOUT_SIMD,
     "This browser cannot run the game: it has no WebAssembly SIMD. The game runs in Chrome "
     "and Edge 91, Firefox 89, Safari 16.4 or later."),
]

# What the page loads only to run the game.
PROGRAM = {"/quarnex.js", "/quarnex.wasm", "/quarnex.data"}


class Server:
    def __init__(self, url, paths):
        self.url = url
        self.paths = paths


def written_in(url, before):
    """The page's address at this server with `before` written into the page
    ahead of its own scripts, for an engine that cannot put a script in
    first."""
    return url + "?" + urllib.parse.urlencode({"before": before})


def page_handler(folder):
    """The request handler of the folder's own serve.py."""
    found = importlib.util.spec_from_file_location("page_serve", os.path.join(folder, "serve.py"))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module.Handler


@contextlib.contextmanager
def logged_server(folder):
    base = page_handler(folder)
    log = []
    lock = threading.Lock()

    class Handler(base):
        def do_GET(self):
            path, _, query = self.path.partition("?")
            with lock:
                log.append(path)
            before = urllib.parse.parse_qs(query).get("before")
            if not before or path != "/":
                super().do_GET()
                return
            with open(os.path.join(folder, "index.html"), encoding="utf-8") as f:
                page = f.read()
            if page.count("<head>") != 1:
                self.send_error(500, "no <head> to write the script after")
                return
            body = page.replace("<head>", f"<head>\n<script>{before[0]}</script>").encode()
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def end_headers(self):
            # A file kept from an earlier page would load with no request.
            self.send_header("Cache-Control", "no-store")
            super().end_headers()

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                             functools.partial(Handler, directory=folder))
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield Server(f"http://127.0.0.1:{server.server_address[1]}/", log)
    finally:
        server.shutdown()
        server.server_close()
        thread.join()


STATE = """(s => [s.textContent, s.className, typeof WebAssembly,
  performance.getEntriesByType("resource").map(e => new URL(e.name).pathname)])(
  document.getElementById("status"))"""


def misplaced(seen):
    """What is wrong with where the status line's sentence lies: a list."""
    status, canvas = seen["blocks"].get("status"), seen["canvas"]
    if not status:
        return ["the status line is not shown"]
    faults = []
    if not layout.inside(status, [0, 0] + seen["view"]):
        faults.append(f"it is cut off at {status}")
    if layout.overlap(status, canvas):
        faults.append(f"it lies over the canvas {canvas}")
    # Under the canvas it wraps at the canvas's width.
    if status[1] >= canvas[3] - 0.5 and (status[0] < canvas[0] - 0.5 or
                                         status[2] > canvas[2] + 0.5):
        faults.append(f"under the canvas {canvas} it reaches out to {status}")
    return faults


def check(open_page, server, engine, checks):
    """open_page(url, before) opens the page at url with the script `before`
    run ahead of the page's own, and returns it once its document is in."""
    for case, before, said in CASES:
        del server.paths[:]
        page = open_page(server.url, before)
        # Once the page has loaded, every script it inserted has been
        # fetched and run: the program's script, had it been let in, too.
        loaded = (f"location.href.startsWith({json.dumps(server.url)}) && "
                  "document.readyState === 'complete'")
        end = time.monotonic() + 30
        while not page.js(loaded) and time.monotonic() < end:
            time.sleep(0.05)
        status, style, webassembly, entries = page.js(STATE)
        asked = list(server.paths)
        fetched = sorted(PROGRAM & (set(asked) | set(entries)))
        faults = misplaced(page.js(layout.LAYOUT))
        checks.check(status == said and style == "error" and not faults and "/" in asked
                     and not fetched,
                     f"{engine} {case} (WebAssembly {webassembly}): the page says \"{status}\" "
                     f"(its class \"{style}\"; {'; '.join(faults) or 'in its place'}), fetches "
                     f"{', '.join(fetched) or 'none'} of the program's files (asked of the "
                     f"server: {', '.join(asked)})")
        keep_picture(page, case)


def keep_picture(page, case):
    if page.keep and hasattr(page, "page_png"):
        name = case.replace(" ", "-")
        with open(os.path.join(page.keep, f"cannot-run-{name}.png"), "wb") as f:
            f.write(page.page_png())
