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
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser, serve  # noqa: E402
from frame_watch import FRAME_WATCH  # noqa: E402
from screens import canvas_png, life_lost, linux_title, read_png, title_pixels  # noqa: E402

KEYS = {
    " ": ("Space", 32),
    "ArrowLeft": ("ArrowLeft", 37),
    "ArrowRight": ("ArrowRight", 39),
    "ArrowUp": ("ArrowUp", 38),
    "ArrowDown": ("ArrowDown", 40),
    "q": ("KeyQ", 81),
    "r": ("KeyR", 82),
    "x": ("KeyX", 88),
    "Tab": ("Tab", 9),
}


class Checks:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, good, text):
        print(("ok: " if good else "FAIL: ") + text, flush=True)
        if good:
            self.passed += 1
        else:
            self.failed += 1
        return good


class Page:
    """One tab of the game's page."""

    def __init__(self, browser, url, width, height, keep):
        self.tab = browser.new_tab(width, height)
        self.keep = keep
        self.shots = 0
        self.tab.go(url)

    def js(self, expression):
        return self.tab.evaluate(expression)

    def frames(self):
        """The frames run so far and the page's time, read together."""
        return self.js("[Module.frameStats ? Module.frameStats.frames : 0, performance.now()]")

    def wait_frames(self, count, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if self.js("!!window.Module && !!Module.frameStats") and \
                    self.frames()[0] >= count:
                return True
            time.sleep(0.05)
        return False

    def key(self, key, down=True, repeat=False, modifiers=0):
        code, vk = KEYS[key]
        event = {"type": "keyDown" if down else "keyUp", "key": key, "code": code,
                 "windowsVirtualKeyCode": vk, "nativeVirtualKeyCode": vk,
                 "autoRepeat": repeat, "modifiers": modifiers}
        if down and len(key) == 1 and not modifiers:
            event["text"] = key
        self.tab.send("Input.dispatchKeyEvent", event)

    def press(self, key, modifiers=0):
        self.key(key, True, modifiers=modifiers)
        self.key(key, False, modifiers=modifiers)

    def hold(self, key, seconds, during=None, frames=None):
        """Holds a key as a keyboard does, repeating every 33 ms after 0.5 s,
        for `seconds`, or with `frames` until the game has run that many
        frames since the press (`seconds` at most); calls during() between the
        repeats and returns what it returned."""
        seen = []
        first = self.frames()[0]
        self.key(key)
        start = time.monotonic()
        while time.monotonic() - start < seconds and \
                (frames is None or self.frames()[0] - first < frames):
            if during:
                seen.append(during())
            else:
                time.sleep(0.033)
            if time.monotonic() - start > 0.5:
                self.key(key, repeat=True)
        self.key(key, False)
        return seen

    def look(self, name=None, png=None):
        """The canvas's pixels read as look.py reads a screenshot."""
        self.shots += 1
        return read_png(png or canvas_png(self.tab), self.keep and os.path.join(
            self.keep, f"{name or 'shot'}-{self.shots}.png"))



def title_and_play(browser, url, linux, keep, checks):
    page = Page(browser, url, 1000, 800, keep)
    started = time.monotonic()
    if not checks.check(page.wait_frames(30, 30),
                        f"the page runs its frames ({page.frames()[0]:.0f} within "
                        f"{time.monotonic() - started:.1f} s)"):
        return
    title = title_pixels([page.look("title")[0] for _ in range(7)])
    checks.check(page.js("document.activeElement === document.getElementById('canvas')"),
                 "the canvas has the keyboard focus as the page opens")
    checks.check(page.js("document.title") == "Quarnex: Velkor Edition",
                 f"the page's title is \"{page.js('document.title')}\"")
    if linux:
        expected = linux_title(linux, keep)
        checks.check(title == expected,
                     f"the title shows {title} pixels of its green and cyan, the Linux build "
                     f"{expected}")
    else:
        checks.check(title >= 2000, f"the title shows {title} pixels of its green and cyan")

    page.press(" ")
    time.sleep(0.5)
    _, purple, cannon, _ = page.look("play")
    checks.check(purple > 1000 and cannon >= 0,
                 f"Space starts a game: {purple} pixels of the formation's purple, the cannon "
                 f"at x {cannon}")

    # Held for 36 of the game's frames, 216 pixels at 6 a frame: counted in
    # frames, as the game moves, so that a busy machine that gives the browser
    # fewer frames changes nothing. An alien's shot that takes a life puts
    # the cannon back at the centre and scatters green sparks where it stood:
    # a hold in which the HUD's lives changed says nothing of the key and is
    # made again, up to three times.
    for arrow, sign in (("ArrowLeft", -1), ("ArrowRight", 1)):
        lost = 0
        for _ in range(3):
            png = canvas_png(page.tab)
            before = page.look("before", png)[2]
            page.hold(arrow, 10, frames=36)
            after_png = canvas_png(page.tab)
            after = page.look("after", after_png)[2]
            if not life_lost(png, after_png):
                break
            lost += 1
        checks.check(before >= 0 and (after - before) * sign > 60,
                     f"a held {arrow} moves the cannon from x {before} to x {after}"
                     + (f" (holds made again after a life was lost: {lost})" if lost else ""))

    # The shot leaves the cannon and is gone within 55 frames (550 rows at 10
    # a frame), sooner where it hits; a key held on would fire again at each
    # of its repeats, up to three shots at once. The cannon waits at the left
    # edge, clear of the bunkers, whose green would read as a shot above it:
    # 130 frames take it there from anywhere on its track (126 steps from end
    # to end). A game lost to alien fire meanwhile is started afresh.
    seen = []
    for _ in range(3):
        if page.look()[1] == 0:
            page.press("r")
            time.sleep(0.2)
            page.press(" ")
            time.sleep(0.3)
        page.hold("ArrowLeft", 10, frames=130)
        end = time.monotonic() + 3
        while page.look()[3] > 0 and time.monotonic() < end:
            time.sleep(0.1)
        # Screenshots while the key is held for 100 of the game's frames, each
        # with the frames run since the press before it was taken, read
        # afterwards: reading one takes longer than a shot's flight. Counted
        # in frames, as the game counts its time, so that a machine busy with
        # other work, which slows the browser's frames, changes nothing.
        pressed = page.frames()[0]
        shots = page.hold(" ", 20, frames=100,
                          during=lambda: (page.frames()[0] - pressed, canvas_png(page.tab)))
        seen = [(round(n), page.look("held-space", png)[3]) for n, png in shots]
        if page.look()[1] > 0:
            break
    late = [in_flight for n, in_flight in seen if n >= 70]
    checks.check(max(in_flight for _, in_flight in seen) == 1 and late and max(late) == 0,
                 f"a held Space fires once and its shot is gone after 70 frames: frames "
                 f"since the press and shots in flight while held {seen}")

    # Counted between the animation frames that ran the first and the last
    # game frame of 10 s: a count read at any other moment may be a frame
    # short or over, a tenth of a frame a second. A frame that comes too late
    # is not made up, by the clock's rule, so 10 s in which the browser itself
    # let two of its animation frames lie 30 ms or more apart, or ran one so
    # late that the game's pacer started its deadlines afresh (a machine busy
    # with other work starves it), say nothing of the game's pace: such a span
    # is measured again, up to four times.
    starved = []
    for _ in range(5):
        page.js(FRAME_WATCH)
        time.sleep(10)
        (count0, time0), (count1, time1), gap, late = page.js(
            "(() => { frameWatch.stop = true; const c = frameWatch.changes; "
            "return [c[0], c[c.length - 1], frameWatch.longestGap, frameWatch.restarts]; })()")
        if gap < 30 and late == 0:
            break
        starved.append((round(gap), late))
    fps = (count1 - count0) * 1000 / (time1 - time0)
    checks.check(abs(fps - 60) <= 0.05 and gap < 30 and late == 0,
                 f"{fps:.3f} frames a second over {(time1 - time0) / 1000:.1f} s of play, "
                 f"counted in the page (spans measured again, the browser's longest wait "
                 f"between its animation frames in ms and the pacer's restarts: "
                 f"{starved or 'none'})")

    hidden_for_a_while(browser, page, checks)

    # A page whose thread is kept busy for 2 s (another script's long task)
    # makes none of the frames it missed up after. The counts are read as the
    # task ends, in the same script: no frame can come between.
    count1, time1 = page.js(
        "(() => { const t = performance.now(); while (performance.now() - t < 2000) {} "
        "return [Module.frameStats.frames, performance.now()]; })()")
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
    # A window smaller than the canvas, so that the page itself could scroll.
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
    checks.check(page.js("document.documentElement.scrollHeight > innerHeight"),
                 "the page at 640x480 is taller than the window")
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
    page.press("q")
    time.sleep(0.5)
    status = page.js("document.getElementById('status').textContent")
    count0, _ = page.frames()
    time.sleep(0.5)
    count1, _ = page.frames()
    checks.check("has ended" in status and count1 == count0,
                 f"Q on the title ends the game ({count1 - count0:.0f} frames after) and the "
                 f"page says \"{status}\"")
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


def without_fonts(browser, url, checks):
    page = Page(browser, "about:blank", 1000, 800, None)
    page.tab.send("Page.addScriptToEvaluateOnNewDocument", {"source": WITHOUT_FONTS})
    page.tab.go(url)
    status = ""
    end = time.monotonic() + 30
    while time.monotonic() < end and "cannot start" not in status:
        time.sleep(0.1)
        status = page.js("document.getElementById('status').textContent")
    frames = page.js("window.Module && Module.frameStats ? Module.frameStats.frames : 0")
    checks.check(status == 'The game cannot start: no font found for "Courier New"'
                 and frames == 0,
                 f"with no font the page says \"{status}\" and runs {frames:.0f} frames")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--linux")
    parser.add_argument("--keep")
    args = parser.parse_args()
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
    checks = Checks()
    with tempfile.TemporaryDirectory() as work, serve(args.folder) as url, \
            Browser(os.path.join(work, "profile")) as browser:
        print(f"check-page: {url}", flush=True)
        title_and_play(browser, url, args.linux, args.keep, checks)
        keys_and_scrolling(browser, url, args.keep, checks)
        quit_on_title(browser, url, args.keep, checks)
        without_audio(browser, url, args.keep, checks)
        without_fonts(browser, url, checks)
        outside = browser.requests_outside(url)
        checks.check(not outside, "no request but for the page's own files"
                     + ("" if not outside else ": " + ", ".join(outside[:5])))
    print(f"check-page: {checks.passed} passed, {checks.failed} failed")
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main())
