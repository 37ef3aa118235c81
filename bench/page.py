#!/usr/bin/env python3
"""The page in headless Chromium, measured from outside as a player's
browser runs it:

    page.py FOLDER --pacing PROGRAM [--title-seconds S] [--play-seconds S] [--launches N]
            [--linux-title-ms MS] [--linux-play-ms MS] [--throttled-seconds S]

FOLDER holds the page (index.html, serve.py beside it), served on 127.0.0.1.
Prints, each beside its target: the time from opening the page to its first
game frame; the game's own time per frame inside the page on the title and
in play; the mean rate of the game frames and the share of their intervals
within 0.5 ms of 1/60 s (seen at the browser's animation frames); and the
bytes the page transfers, raw and gzipped. Given the Linux build's own time
in a frame on the title and in play, from its first event poll to its
present's return, measured on X11 in the same run (scripts/bench.sh passes
them), the page's time per frame is also shown as a multiple of it. Then, as on
slower phones, the page under Chromium's CPU throttling at 4x and 6x (time
per frame and mean rate, on the title and in play), and the time from
opening the page to its first game frame over Chromium's emulated Fast 4G
connection, served gzipped as web hosts serve it.
"""
import argparse
import contextlib
import functools
import gzip
import http.server
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from devtools import Browser, serve  # noqa: E402
from frame_watch import FRAME_WATCH  # noqa: E402

# Chromium's own Fast 4G: 9 Mbit/s down and 1.5 up at 90 %, 165 ms of latency.
FAST_4G = {"offline": False, "latency": 165, "downloadThroughput": 9e6 / 8 * 0.9,
           "uploadThroughput": 1.5e6 / 8 * 0.9}


class GzipHandler(http.server.SimpleHTTPRequestHandler):
    """The page's files as a web host serves them: gzipped on the way, with
    Content-Encoding, to a browser that accepts it."""
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".data": "application/octet-stream"}

    def do_GET(self):
        path = self.translate_path(self.path.split("?")[0])
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if "gzip" not in self.headers.get("Accept-Encoding", "") or not os.path.isfile(path):
            return super().do_GET()
        with open(path, "rb") as f:
            body = gzip.compress(f.read(), 6, mtime=0)
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, format, *args):
        pass


@contextlib.contextmanager
def serve_gzipped(folder):
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(GzipHandler, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}/"
    finally:
        server.shutdown()
        server.server_close()


def open_page(browser, url, before=()):
    tab = browser.new_tab(1000, 800)
    for method, params in before:
        tab.send(method, params)
    # Before the page's own scripts, so that it sees the first game frame.
    tab.send("Page.addScriptToEvaluateOnNewDocument", {"source": FRAME_WATCH})
    tab.go(url)
    end = time.monotonic() + 30
    while time.monotonic() < end:
        if tab.evaluate("!!window.frameWatch && frameWatch.first !== null"):
            return tab
        time.sleep(0.05)
    raise SystemExit("page: no game frame within 30 s")


def counts(tab):
    return tab.evaluate("Module.frameStats ? "
                        "[Module.frameStats.frames, Module.frameStats.frame_ms] : [0, 0]")


def per_frame(tab, seconds):
    frames0, millis0 = counts(tab)
    time.sleep(seconds)
    frames1, millis1 = counts(tab)
    return (millis1 - millis0) / max(1, frames1 - frames0)


def pacing(tab, seconds, program):
    """The game frames' pacing as the animation frames saw them, by the
    benchmarks' one computation of pacing (bench::pacing_of, through the
    program quarnex_pacing): an animation frame that ran two game frames
    shows only the last, so the rate counts every frame run and the intervals
    are those between animation frames one game frame apart."""
    tab.evaluate("frameWatch.changes.length = 0")
    time.sleep(seconds)
    seen = tab.evaluate("frameWatch.changes")
    lines = "".join(f"{int(count)} {stamp!r}\n" for count, stamp, *_ in seen)
    out = subprocess.run([program], input=lines, capture_output=True, text=True, check=True)
    figures = dict(word.split("=") for word in out.stdout.split())
    return float(figures["mean_fps"]), float(figures["within_half_ms"]), int(figures["intervals"])


def transfer(folder):
    raw = packed = 0
    for name in ("index.html", "quarnex.js", "quarnex.wasm", "quarnex.data"):
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        raw += len(data)
        packed += len(gzip.compress(data, 9, mtime=0))
    return raw, packed


def throttled(browser, url, rate, seconds, program):
    """Time per frame and mean rate on the title and in play, the page's
    thread slowed `rate` times."""
    tab = open_page(browser, url, [("Emulation.setCPUThrottlingRate", {"rate": rate})])
    time.sleep(1)
    figures = []
    for scene in ("title", "play"):
        if scene == "play":
            press_space(tab)
            time.sleep(0.5)
        ms = per_frame(tab, seconds / 2)
        restarts = tab.evaluate("Module.frameStats.restarts")
        fps = pacing(tab, seconds / 2, program)[0]
        restarts = tab.evaluate("Module.frameStats.restarts") - restarts
        figures.append((scene, ms, fps, restarts))
    browser.send("Target.closeTarget", {"targetId": tab.target})
    return figures


def press_space(tab):
    tab.send("Input.dispatchKeyEvent", {"type": "keyDown", "key": " ", "code": "Space",
                                        "windowsVirtualKeyCode": 32, "text": " "})
    tab.send("Input.dispatchKeyEvent", {"type": "keyUp", "key": " ", "code": "Space",
                                        "windowsVirtualKeyCode": 32})


def first_frames(browser, url, launches, before=()):
    """Opening to the first game frame in fresh tabs, each set up first by
    the commands `before`."""
    firsts = []
    for _ in range(launches):
        tab = open_page(browser, url, before)
        firsts.append(tab.evaluate("frameWatch.first"))
        browser.send("Target.closeTarget", {"targetId": tab.target})
    return firsts


def verdict(met):
    return "ok" if met else "MISSED"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--pacing", required=True,
                        help="the benchmarks' pacing program, quarnex_pacing")
    parser.add_argument("--title-seconds", type=float, default=5)
    parser.add_argument("--play-seconds", type=float, default=10)
    parser.add_argument("--launches", type=int, default=5)
    parser.add_argument("--linux-title-ms", type=float)
    parser.add_argument("--linux-play-ms", type=float)
    parser.add_argument("--throttled-seconds", type=float, default=10)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as work, serve(args.folder) as url, \
            Browser(os.path.join(work, "profile")) as browser:
        firsts = first_frames(browser, url, args.launches)
        first = statistics.median(firsts)
        print(f"page: first game frame after opening: median {first:.0f} ms "
              f"(of {args.launches}: {', '.join(f'{t:.0f}' for t in firsts)}; target 1000 ms) "
              f"{verdict(first <= 1000)}")
        tab = open_page(browser, url)
        time.sleep(1)
        title = per_frame(tab, args.title_seconds)
        press_space(tab)
        time.sleep(0.5)
        play = per_frame(tab, args.play_seconds / 2)
        rate, within, intervals = pacing(tab, args.play_seconds / 2, args.pacing)
        print(f"page: the game's time per frame inside the page: title {title:.2f} ms, "
              f"play {play:.2f} ms")
        for scene, page_ms, linux_ms in (("title", title, args.linux_title_ms),
                                         ("play", play, args.linux_play_ms)):
            if linux_ms:
                print(f"page:   {scene}: {page_ms / linux_ms:.2f}x the Linux build's time in a "
                      f"frame ({linux_ms:.3f} ms; target at most 3x) "
                      f"{verdict(page_ms <= 3 * linux_ms)}")
        print(f"page: {rate:.3f} frames a second; {within * 100:.1f}% of {intervals} "
              f"intervals within 0.5 ms of 16.67 ms (seen at the animation frames)")
        raw, packed = transfer(args.folder)
        print(f"page: transfer {raw / 1e6:.2f} MB raw, {packed / 1e6:.3f} MB gzipped "
              f"(target under 0.6 MB gzipped) {verdict(packed < 0.6e6)}")
        browser.send("Target.closeTarget", {"targetId": tab.target})
        for rate in (4, 6):
            for scene, ms, fps, restarts in throttled(browser, url, rate,
                                                      args.throttled_seconds, args.pacing):
                target = f"; target 60.00 FPS {verdict(round(fps, 2) == 60.0)}" if rate == 6 else ""
                print(f"page: CPU throttled {rate}x, {scene}: {ms:.2f} ms a frame, "
                      f"{fps:.3f} frames a second, {restarts:.0f} stalls the pacer started "
                      f"afresh after{target}")
        with serve_gzipped(args.folder) as gzipped:
            # An empty cache each time, as a first visit.
            firsts = first_frames(browser, gzipped, args.launches, [
                ("Network.setCacheDisabled", {"cacheDisabled": True}),
                ("Network.emulateNetworkConditions", FAST_4G)])
        first = statistics.median(firsts)
        print(f"page: first game frame after opening over Fast 4G, served gzipped: median "
              f"{first:.0f} ms (of {args.launches}: {', '.join(f'{t:.0f}' for t in firsts)}; "
              f"target 2000 ms) {verdict(first < 2000)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
