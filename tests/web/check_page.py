#!/usr/bin/env python3
"""Checks the page as a player meets it, in headless Chromium driven through
its DevTools protocol with real key events:

    check_page.py FOLDER [--linux GAME] [--keep DIR]

FOLDER holds the page (index.html and the files it loads, serve.py beside
them); it is served on 127.0.0.1 by its own serve.py. With --linux, the title
is also drawn by that Linux game on Xvfb, and the two must show the same
pixels of the title's colours. Each check prints "ok:" or "FAIL:"; the status
is 1 if any failed. --keep keeps the screenshots there.
"""
import argparse
import base64
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cannot_run  # noqa: E402
import gamepad  # noqa: E402
import play  # noqa: E402
from devtools import Browser, serve  # noqa: E402
import check_touch  # noqa: E402
from frame_gate import FRAME_GATE  # noqa: E402
from frame_watch import FRAMES_RUN  # noqa: E402
from screens import canvas_png  # noqa: E402


class Page(play.Page):
    """One tab of the game's page, driven through Chromium's DevTools."""

    def __init__(self, browser, url, width, height, keep, setup=None):
        self.tab = browser.new_tab(width, height)
        self.keep = keep
        if setup:
            setup(self.tab)
        self.tab.send("Page.addScriptToEvaluateOnNewDocument", {"source": FRAME_GATE})
        self.tab.go(url)

    def js(self, expression):
        return self.tab.evaluate(expression)

    def canvas_png(self):
        return canvas_png(self.tab)

    def page_png(self):
        return base64.b64decode(self.tab.send("Page.captureScreenshot", {"format": "png"})["data"])

    def key(self, key, down=True, repeat=False, modifiers=0):
        code, vk = play.KEYS[key]
        event = {"type": "keyDown" if down else "keyUp", "key": key, "code": code,
                 "windowsVirtualKeyCode": vk, "nativeVirtualKeyCode": vk,
                 "autoRepeat": repeat, "modifiers": modifiers}
        if down and len(key) == 1 and not modifiers:
            event["text"] = key
        self.tab.send("Input.dispatchKeyEvent", event)

    def press(self, key, modifiers=0):
        self.key(key, True, modifiers=modifiers)
        self.key(key, False, modifiers=modifiers)


def title_and_play(browser, url, linux, keep, checks):
    page = Page(browser, url, 1000, 800, keep)
    if not play.runs(page, checks):
        return
    play.title(page, linux, checks)
    play.start(page, checks)
    check_touch.whole_canvas(page, checks)
    play.held_arrows(page, checks)
    play.held_space(page, checks)
    play.frame_rate(page, checks)

    hidden_for_a_while(browser, page, checks)

    # A page whose thread is kept busy for 2 s (another script's long task)
    # makes none of the frames it missed up after. The counts are read as the
    # task ends, in the same script: no frame can come between.
    count1, time1 = page.js(
        "(() => { const t = performance.now(); while (performance.now() - t < 2000) {} "
        f"return [{FRAMES_RUN}, performance.now()]; }})()")
    time.sleep(0.5)
    count2, time2 = page.frames()
    burst = count2 - count1
    most = (time2 - time1) / (1000 / 60) + 2
    checks.check(burst <= most,
                 f"stalled for 2 s: {burst:.0f} frames in the next {(time2 - time1) / 1000:.2f} s "
                 f"after (no burst)")
    stored = page.js("""(async () => [localStorage.length, sessionStorage.length,
        document.cookie, (await indexedDB.databases()).length,
        typeof caches === "undefined" ? 0 : (await caches.keys()).length])()""")
    checks.check(stored == [0, 0, "", 0, 0],
                 "nothing stored in the browser over a game (local and session storage, "
                 f"cookies, databases, caches: {stored})")
    errors = page.tab.errors()
    checks.check(not errors, "no uncaught error or console error over a game"
                 + ("" if not errors else ": " + " | ".join(errors[:5])))


def hidden_for_a_while(browser, page, checks):
    """Another tab opened in front of the game's for 2 s, as a player switching
    tabs, then the game's brought back: the browser hides the game's tab and
    gives it no animation frames, and none are made up once it is shown."""
    # Emulated focus keeps a tab visible whatever is in front of it.
    page.tab.send("Emulation.setFocusEmulationEnabled", {"enabled": False})
    other = browser.send("Target.createTarget", {"url": "about:blank", "newWindow": False})
    end = time.monotonic() + 10
    while page.js("document.visibilityState") != "hidden" and time.monotonic() < end:
        time.sleep(0.01)
    state = page.js("document.visibilityState")
    count0, _ = page.frames()
    time.sleep(2)
    count1, _ = page.frames()
    browser.send("Target.activateTarget", {"targetId": page.tab.target})
    browser.send("Target.closeTarget", {"targetId": other["targetId"]})
    page.tab.send("Emulation.setFocusEmulationEnabled", {"enabled": True})
    end = time.monotonic() + 10
    while page.js("document.visibilityState") != "visible" and time.monotonic() < end:
        time.sleep(0.01)
    # The first frame once shown starts the deadlines afresh: from then on,
    # no more frames than the time allows.
    page.wait_frames(count1 + 1, 5)
    count2, time2 = page.frames()
    time.sleep(0.5)
    count3, time3 = page.frames()
    burst = count3 - count2
    most = (time3 - time2) / (1000 / 60) + 2
    checks.check(state == "hidden" and count1 - count0 <= 1 and burst <= most,
                 f"behind another tab for 2 s: the page {state}, {count1 - count0:.0f} frames "
                 f"meanwhile; shown again, {burst:.0f} in the next {(time3 - time2) / 1000:.2f} s "
                 f"(no burst)")


def keys_and_scrolling(browser, url, keep, checks):
    # A window smaller than the game's frame, where the page would scroll if
    # it did not fit the canvas to it.
    page = Page(browser, url, 640, 480, keep)
    if not page.wait_frames(10, 30):
        checks.check(False, "the small page runs its frames")
        return
    page.js("""window.seenKeys = [];
        window.addEventListener('keydown', e => setTimeout(() =>
            seenKeys.push([e.key, e.defaultPrevented])), true);""")
    scrolled = []
    for focused in (True, False):
        page.js("document.getElementById('canvas').focus({preventScroll: true})" if focused
                else "document.activeElement.blur()")
        for key in ("ArrowDown", "ArrowRight", "ArrowUp", "ArrowLeft", " "):
            page.js("scrollTo(0, 0)")
            page.press(key)
            time.sleep(0.1)
            position = page.js("[scrollX, scrollY]")
            if position != [0, 0]:
                scrolled.append(f"{key!r} {'on the canvas' if focused else 'on the page'}: "
                                f"{position}")
                page.js("scrollTo(0, 0)")
    size = page.js("[document.documentElement.scrollWidth, document.documentElement.scrollHeight,"
                   " innerWidth, innerHeight]")
    checks.check(size[0] <= size[2] and size[1] <= size[3],
                 f"the page at 640x480, smaller than the game's frame, fits its window: {size}")
    checks.check(not scrolled, "Space and the arrows do not scroll the page, on the canvas "
                 "or off it" + ("" if not scrolled else ": " + "; ".join(scrolled)))
    page.js("document.getElementById('canvas').focus({preventScroll: true})")
    page.press("x")
    page.press("Tab")
    time.sleep(0.2)
    seen = dict((key, prevented) for key, prevented in page.js("seenKeys"))
    checks.check(seen.get("x") is False and seen.get("Tab") is False and seen.get(" ") is True,
                 f"other keys reach the browser (default prevented: {seen})")


def quit_on_title(browser, url, keep, checks):
    page = Page(browser, url, 1000, 800, keep)
    if not page.wait_frames(10, 30):
        checks.check(False, "the page runs its frames before Q")
        return
    running = page.js(check_touch.PLATFORM)
    play.quit_on_title(page, checks)
    check_touch.platform_down(running, page.js(check_touch.PLATFORM), "Q", checks)
    errors = page.tab.errors()
    checks.check(not errors, "no error when the game ends"
                 + ("" if not errors else ": " + " | ".join(errors[:5])))


# Run before the page's own scripts: once the program's files are in place and
# before the game starts, the faces the page ships are taken away.
WITHOUT_FONTS = """
Object.defineProperty(window, "Module", {
  configurable: true,
  get() { return this.checkedModule; },
  set(module) {
    this.checkedModule = module;
    module.onRuntimeInitialized = () => {
      for (const name of FS.readdir("/fonts")) {
        if (name.endsWith(".ttf")) FS.unlink("/fonts/" + name);
      }
    };
  },
});
"""


def without_audio(browser, url, keep, checks):
    """A browser that gives the page no audio: one line in the console, and a
    silent game that plays."""
    page = Page(browser, "about:blank", 1000, 800, keep)
    page.tab.send("Page.addScriptToEvaluateOnNewDocument", {
        "source": "delete window.AudioContext; delete window.webkitAudioContext;"})
    page.tab.go(url)
    if not checks.check(page.wait_frames(30, 30), "without audio the page runs its frames"):
        return
    page.press(" ")
    time.sleep(0.5)
    purple = page.look("no-audio")[1]
    lines = [" ".join(str(a.get("value", "")) for a in e["params"]["args"])
             for e in list(browser.events)
             if e.get("method") == "Runtime.consoleAPICalled" and
             e.get("sessionId") == page.tab.session]
    said = [line for line in lines if "Audio" in line]
    errors = page.tab.errors()
    checks.check(len(said) == 1 and said[0].startswith("Audio Initialization Failed: ")
                 and purple > 1000 and not errors,
                 f"without audio the console says {said}, Space starts a game ({purple} "
                 f"pixels of purple), errors {errors}")


def cannot_run_here(browser, server, keep, checks):
    def open_page(url, before):
        page = Page(browser, "about:blank", 1000, 800, keep)
        page.tab.send("Page.addScriptToEvaluateOnNewDocument", {"source": before})
        page.tab.go(url)
        return page
    cannot_run.check(open_page, server, "Chromium", checks)


def without_fonts(browser, url, checks):
    page = Page(browser, "about:blank", 1000, 800, None)
    page.tab.send("Page.addScriptToEvaluateOnNewDocument", {"source": WITHOUT_FONTS})
    page.tab.go(url)
    status = ""
    end = time.monotonic() + 30
    while time.monotonic() < end and "cannot start" not in status:
        time.sleep(0.1)
        status = page.js("document.getElementById('status').textContent")
    frames = page.js(FRAMES_RUN)
    checks.check(status == 'The game cannot start: no font found for "Courier New"'
                 and frames == 0,
                 f"with no font the page says \"{status}\" and runs {frames:.0f} frames")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--linux")
    parser.add_argument("--keep")
    parser.add_argument("--only", help="the parts to run, by name, comma-separated")
    args = parser.parse_args()
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
    checks = play.Checks()
    # Browsers ask for a player's input before a page's sound starts, and so
    # does this one, as the touch checks need.
    flags = ["--autoplay-policy=document-user-activation-required"]
    with tempfile.TemporaryDirectory() as work, serve(args.folder) as url, \
            cannot_run.logged_server(args.folder) as server, \
            Browser(os.path.join(work, "profile"), flags) as browser:
        print(f"check-page: {url}", flush=True)

        def page(setup):
            return Page(browser, url, 1000, 800, args.keep, setup)

        parts = {
            "play": lambda: title_and_play(browser, url, args.linux, args.keep, checks),
            "touch": lambda: check_touch.touch_screens(browser, url, args.keep, page, checks),
            "slow": lambda: check_touch.slow_displays(page, checks),
            "keys": lambda: keys_and_scrolling(browser, url, args.keep, checks),
            "quit": lambda: quit_on_title(browser, url, args.keep, checks),
            "audio": lambda: without_audio(browser, url, args.keep, checks),
            "fonts": lambda: without_fonts(browser, url, checks),
            "pad": lambda: gamepad.play_with_a_pad(
                lambda at: Page(browser, at, 1000, 800, args.keep), url, checks),
            "cannot-run": lambda: cannot_run_here(browser, server, args.keep, checks),
        }
        for name, run in parts.items():
            if args.only and name not in args.only.split(","):
                continue
            begun = time.monotonic()
            run()
            print(f"  (check-page {name}: {time.monotonic() - begun:.1f} s)", flush=True)
        outside = browser.requests_outside(url, server.url)
        checks.check(not outside, "no request but for the page's own files"
                     + ("" if not outside else ": " + ", ".join(outside[:5])))
    print(f"check-page: {checks.passed} passed, {checks.failed} failed")
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main())
