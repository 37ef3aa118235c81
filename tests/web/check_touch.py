"""The page's checks on phones, tablets and screens of every size, in
headless Chromium's mobile emulation with touch events from the DevTools
protocol, and on displays slower than 60 Hz (check_page.py runs them).

Every hold is made with the game frozen between the press and the release
(frame_gate.py), so the game sees it for an exact number of frames, and the
cannon's move is checked against its speed from the rules: 6 pixels a frame.
"""
import time

from frame_gate import freeze, run_frames, thaw
from frame_watch import FRAME_WATCH
from layout import (LAPTOP, MONITOR, PHONE_SIDEWAYS, PHONE_UPRIGHT, TABLET_UPRIGHT, check_layout,
                    metrics)
from screens import STAR_PIXELS, WIDTH, canvas_rgb, life_lost, look, title_pixels

SPEED = 6  # the cannon's pixels a frame while an arrow is held


class Fingers:
    """Fingers on the touch screen. A start or a move names every finger
    down; an end, Chromium's way, names the fingers lifted."""

    def __init__(self, page):
        self.page = page
        self.down = {}

    def centre(self, code):
        return self.page.js(f"(b => [(b.left + b.right) / 2, (b.top + b.bottom) / 2])("
                            f"document.querySelector('button[data-code=\"{code}\"]')"
                            f".getBoundingClientRect())")

    def send(self, kind, points):
        self.page.tab.send("Input.dispatchTouchEvent", {"type": kind, "touchPoints": [
            {"x": x, "y": y, "id": ident, "radiusX": 4, "radiusY": 4, "force": 1}
            for ident, (x, y) in points.items()]})

    def put(self, ident, code=None, at=None):
        self.down[ident] = at or self.centre(code)
        self.send("touchStart", self.down)

    def move(self, ident, at):
        self.down[ident] = at
        self.send("touchMove", self.down)

    def lift(self, ident):
        self.send("touchEnd", {ident: self.down.pop(ident)})

    def tap(self, ident, code):
        self.put(ident, code)
        self.lift(ident)


def in_play(page, px):
    """The canvas px of a game under way; a game lost, whose results screen
    shows no formation, is left for the title by R and a fresh one started
    by Space, each tapped with a frame after it, and the canvas read again."""
    if look(px, WIDTH)[1] > 0:
        return px
    fingers = Fingers(page)
    for code in ("KeyR", "Space"):
        fingers.tap(9, code)
        run_frames(page, 2)
    return canvas_rgb(page.tab)


def frozen_hold(page, press, release, frames, tries=3):
    """With the game frozen: press(), `frames` frames, release(). Made again,
    up to `tries` times, when an alien's shot took a life meanwhile (the
    cannon then starts again from the centre) or the browser ran one frame
    too many, or a fresh game started first when the last life went. The
    canvas before and after, and the frames run."""
    for _ in range(tries):
        freeze(page)
        before = in_play(page, canvas_rgb(page.tab))
        press()
        ran = run_frames(page, frames)
        release()
        after = canvas_rgb(page.tab)
        if ran == frames and not life_lost(before, after, raw=True):
            break
    return before, after, ran


def x_of(px):
    return look(px, WIDTH)[2]


def touch_screens(browser, url, keep, make_page, checks):
    # A phone, upright, and then turned sideways, where it plays.
    phone = make_page(lambda tab: metrics(tab, *PHONE_UPRIGHT))
    if not checks.check(phone.wait_frames(30, 30), "the phone's page runs its frames"):
        return
    check_layout(phone, PHONE_UPRIGHT, None, "a phone upright", checks, keep)
    metrics(phone.tab, *PHONE_SIDEWAYS)
    check_layout(phone, PHONE_SIDEWAYS, None, "turned sideways", checks, keep)
    # A notch at the left and rounded corners: what the safe area leaves out.
    notch = (47, 0, 47, 21)
    phone.tab.send("Emulation.setSafeAreaInsetsOverride", {"insets": dict(zip(
        ("left", "top", "right", "bottom"), notch))})
    check_layout(phone, PHONE_SIDEWAYS, None, f"with a safe area leaving out {notch}", checks,
                 keep, notch)
    title = title_count(phone)
    play_by_touch(phone, checks)
    back_to_title_by_touch(phone, title, checks)
    shut_down_by_touch(phone, checks)

    tablet = make_page(lambda tab: metrics(tab, *TABLET_UPRIGHT))
    tablet.wait_frames(10, 30)
    check_layout(tablet, TABLET_UPRIGHT, None, "a tablet upright", checks, keep)
    desktop = make_page(lambda tab: metrics(tab, *LAPTOP))
    desktop.wait_frames(10, 30)
    check_layout(desktop, LAPTOP, (800, 600), "a laptop's window", checks, keep)
    metrics(desktop.tab, *MONITOR)
    check_layout(desktop, MONITOR, (1600, 1200), "resized to a monitor", checks, keep)


def play_by_touch(page, checks):
    fingers = Fingers(page)
    audio = page.js("(a => a ? a.state : 'none')(Module.SDL2 && Module.SDL2.audioContext)")
    fingers.tap(1, "Space")
    time.sleep(0.5)
    px = canvas_rgb(page.tab)
    _, purple, cannon, _ = look(px, WIDTH)
    end = time.monotonic() + 3
    sound = audio
    while time.monotonic() < end and sound != "running":
        sound = page.js("(a => a ? a.state : 'none')(Module.SDL2 && Module.SDL2.audioContext)")
        time.sleep(0.1)
    checks.check(purple > 1000 and cannon >= 0,
                 f"a tap on Space starts a game: {purple} pixels of the formation's purple, the "
                 f"cannon at x {cannon}")
    checks.check(audio == "suspended" and sound == "running",
                 f"the sound starts with the first touch: the page's audio {audio} before it, "
                 f"{sound} after")

    # A held Left button against a held Left key, each for 36 frames: 216
    # pixels, as the cannon's speed gives, from the centre and back.
    def key(name, down):
        code, vk = {"ArrowLeft": ("ArrowLeft", 37), "ArrowRight": ("ArrowRight", 39)}[name]
        page.tab.send("Input.dispatchKeyEvent", {
            "type": "keyDown" if down else "keyUp", "key": name, "code": code,
            "windowsVirtualKeyCode": vk, "nativeVirtualKeyCode": vk})

    # A hold whose distance is off is made again, up to three times: the
    # green of a bunker's fragments falling by the cannon can shift where the
    # picture puts it. A hold that is off every time is a fault.
    moves = {}
    want = 36 * SPEED
    for how, name, sign in (("key", "ArrowLeft", -1), ("button", "ArrowRight", 1),
                            ("button", "ArrowLeft", -1), ("key", "ArrowRight", 1)):
        tries = []
        while len(tries) < 3 and (not tries or tries[-1] != want):
            if how == "key":
                before, after, ran = frozen_hold(page, lambda: key(name, True),
                                                 lambda: key(name, False), 36)
            else:
                before, after, ran = frozen_hold(page, lambda: fingers.put(1, name),
                                                 lambda: fingers.lift(1), 36)
            tries.append((x_of(after) - x_of(before)) * sign)
            if tries[-1] != want:
                # Back to where the next hold has room.
                frozen_hold(page, lambda: fingers.put(1, "ArrowRight" if sign < 0 else
                                                      "ArrowLeft"), lambda: fingers.lift(1), 36)
        moves[(how, name)] = tries
    checks.check(all(d[-1] == want for d in moves.values()),
                 f"held for 36 frames, a Left or Right button moves the cannon as far as its key "
                 f"does, {want} pixels: " + ", ".join(f"{n} {h} {d}" for (h, n), d in
                                                      moves.items()))

    # A finger that slides off the button lets the key go: 10 frames held,
    # then 10 with the finger on the canvas, 60 pixels; made again, up to
    # three times, as the holds above are.
    canvas_centre = page.js("(b => [(b.left + b.right) / 2, (b.top + b.bottom) / 2])("
                            "document.getElementById('canvas').getBoundingClientRect())")

    def slide_off():
        fingers.put(1, "ArrowLeft")
        run_frames(page, 10)
        fingers.move(1, canvas_centre)

    slides = []
    while len(slides) < 3 and (not slides or slides[-1] != 10 * SPEED):
        before, after, _ = frozen_hold(page, slide_off, lambda: fingers.lift(1), 10)
        slides.append(x_of(before) - x_of(after))
    checks.check(slides[-1] == 10 * SPEED,
                 f"a finger slid off Left after 10 frames, and 10 more: the cannon moved "
                 f"{slides} pixels, {10 * SPEED} wanted")

    # To the left edge, clear of the bunkers (126 steps from end to end).
    frozen_hold(page, lambda: fingers.put(1, "ArrowLeft"), lambda: fingers.lift(1), 130)
    edge = x_of(canvas_rgb(page.tab))
    # One finger holds Right while another taps Space: the cannon moves 12
    # frames' worth and one shot flies from where it was fired.
    before, after, ran = frozen_hold(
        page, lambda: (fingers.put(1, "ArrowRight"), fingers.tap(2, "Space")),
        lambda: fingers.lift(1), 12, tries=1)
    _, _, moved_to, _ = look(after, WIDTH)
    shots = look(after, WIDTH, column=x_of(before))[3]
    checks.check(moved_to - x_of(before) == 12 * SPEED and shots == 1,
                 f"Right held by one finger while another taps Space: the cannon moved "
                 f"{moved_to - x_of(before)} pixels in 12 frames, {shots} shot where it fired")

    # Taps on Space fire a shot each; a finger held on it, one only.
    frozen_hold(page, lambda: fingers.put(1, "ArrowLeft"), lambda: fingers.lift(1), 20)
    run_frames(page, 60)  # every shot gone
    fingers.tap(1, "Space")
    run_frames(page, 6)
    fingers.tap(1, "Space")
    run_frames(page, 6)
    two = look(canvas_rgb(page.tab), WIDTH)[3]
    run_frames(page, 60)
    fingers.put(1, "Space")
    run_frames(page, 20)
    held = look(canvas_rgb(page.tab), WIDTH)[3]
    fingers.lift(1)
    checks.check(edge >= 0 and two == 2 and held == 1,
                 f"two taps on Space fire two shots ({two} in flight), a finger held on it for "
                 f"20 frames one ({held})")
    thaw(page)
    page.fingers = fingers


def title_count(page):
    """The title's own count of its colours' pixels, from pictures a quarter
    of a second apart: a slow star can sit under a letter's soft edge for a
    burst of pictures taken one after another, and set the count of most."""
    counts = []
    for _ in range(7):
        counts.append(look(canvas_rgb(page.tab), WIDTH)[0])
        time.sleep(0.25)
    return title_pixels(counts)


def back_to_title_by_touch(page, title, checks):
    """The game left to the aliens, from the middle of the screen, until the
    results screen shows (half a minute or so), and then R by touch: the
    title again, its pixels as before the game. Within a few: a star at its
    slowest takes seconds to pass under a letter's soft edge, and so can set
    the count of most pictures at either end by a pixel or two, where any
    other screen differs by thousands (the results show some 1,500)."""
    fingers = page.fingers
    frozen_hold(page, lambda: fingers.put(1, "ArrowRight"), lambda: fingers.lift(1), 60)
    thaw(page)
    waited = time.monotonic()
    while time.monotonic() - waited < 300 and look(canvas_rgb(page.tab), WIDTH)[1] > 0:
        time.sleep(1)
    over = time.monotonic() - waited
    results = look(canvas_rgb(page.tab), WIDTH)
    fingers.tap(1, "KeyR")
    time.sleep(0.5)
    again = title_count(page)
    checks.check(results[1] == 0 and abs(again - title) <= STAR_PIXELS,
                 f"after the game was lost ({over:.0f} s), R by touch leaves the results screen "
                 f"({results[0]} pixels of green and cyan) for the title ({again}, as before the "
                 f"game {title})")


def shut_down_by_touch(page, checks):
    """Q by touch on the title: the game ends, and with it the platform: the
    window (SDL gives the canvas back at 0x0 and takes its listeners away),
    the font files, the audio output."""
    fingers = page.fingers
    running = page.js(PLATFORM)
    fingers.tap(1, "KeyQ")
    end = time.monotonic() + 5
    while time.monotonic() < end and "has ended" not in page.js(
            "document.getElementById('status').textContent"):
        time.sleep(0.1)
    time.sleep(0.3)
    status = page.js("document.getElementById('status').textContent")
    checks.check("has ended" in status, f"Q by touch ends the game: \"{status}\"")
    platform_down(running, page.js(PLATFORM), "Q by touch", checks)


def platform_down(running, ended, how, checks):
    checks.check(running["canvas"] == [800, 600] and running["listeners"] > 0 and
                 running["fonts"] > 0 and running["audio"] in ("running", "suspended") and
                 ended == {"canvas": [0, 0], "listeners": 0, "fonts": 0, "audio": "closed"},
                 f"{how} shuts the platform down (the window, its listeners, the font files, the "
                 f"audio output): while running {running}, after {ended}")


PLATFORM = """(() => {
  window.gameAudio = window.gameAudio || (Module.SDL2 && Module.SDL2.audioContext);
  const canvas = document.getElementById('canvas');
  return {canvas: [canvas.width, canvas.height],
          listeners: JSEvents.eventHandlers.length,
          fonts: FS.streams.filter(s => s && s.path && s.path.startsWith('/fonts/')).length,
          audio: gameAudio ? gameAudio.state : 'none'};
})()"""


def whole_canvas(page, checks):
    """The canvas, every row and column of it, against the frame the game
    composed (words 0xAABBGGRR, the canvas's bytes R, G, B, A), with the game
    frozen between two frames."""
    freeze(page)
    seen = page.js("""(() => {
      const canvas = document.getElementById('canvas');
      const shown = canvas.getContext('2d').getImageData(0, 0, 800, 600).data;
      const frame = HEAPU32.subarray(Module.composedFrame / 4, Module.composedFrame / 4 + 480000);
      const rows = new Set(), columns = new Set();
      for (let i = 0; i < 480000; ++i) {
        const p = frame[i];
        if (shown[4 * i] !== (p & 255) || shown[4 * i + 1] !== ((p >>> 8) & 255) ||
            shown[4 * i + 2] !== ((p >>> 16) & 255)) {
          rows.add(Math.floor(i / 800));
          columns.add(i % 800);
        }
      }
      const sorted = s => [...s].sort((a, b) => a - b);
      return {rows: sorted(rows).slice(0, 8), rowCount: rows.size,
              columns: sorted(columns).slice(0, 8), columnCount: columns.size,
              lit: frame.filter(p => (p & 0xffffff) !== 0).length};
    })()""")
    thaw(page)
    checks.check(seen["rowCount"] == 0 and seen["lit"] > 10000,
                 f"the canvas shows the frame the game composed, every row and column: "
                 f"{seen['rowCount']} rows and {seen['columnCount']} columns differ "
                 f"({seen['rows']}..., {seen['columns']}...), {seen['lit']} pixels lit")


def rate_of(changes):
    """Game frames a second from a frame watch's changes: the slope of the
    count over the animation frames' times, fitted to them all. At 50 Hz
    an animation frame runs one game frame or two by turns, so the count
    between any two of them may be a frame over or short of their time's."""
    n = len(changes)
    mean_t = sum(c[1] for c in changes) / n
    mean_f = sum(c[0] for c in changes) / n
    spread = sum((c[1] - mean_t) ** 2 for c in changes)
    return 1000 * sum((c[1] - mean_t) * (c[0] - mean_f) for c in changes) / spread


def slow_displays(make_page, checks):
    """Displays of 30 and 50 Hz: the page's animation frames held back to
    that rate, and the game still runs 60.0 frames a second. A span whose
    rate is off is measured again, up to three times, as the 60 Hz count is:
    a machine busy with other work can starve one span, with or without a
    late animation frame or a restart of the pacer to show for it, while a
    loop that falls behind falls behind in every span."""
    page = make_page(None)
    if not page.wait_frames(30, 30):
        checks.check(False, "the page runs its frames before the slow displays")
        return
    for hertz in (30, 50):
        interval = 1000 / hertz
        page.js(f"frameGate.interval = {interval}; frameGate.next = 0;")
        time.sleep(0.5)
        starved = []
        for _ in range(4):
            page.js(FRAME_WATCH)
            time.sleep(5)
            changes, gap, late, offers = page.js(
                "(() => { frameWatch.stop = true; return [frameWatch.changes, "
                "frameWatch.longestGap, frameWatch.restarts, frameWatch.offers]; })()")
            fps = rate_of(changes)
            time0, time1 = changes[0][1], changes[-1][1]
            if abs(fps - 60) <= 0.05:
                break
            starved.append((round(fps, 3), round(gap), late))
        rate = offers / 5
        checks.check(abs(fps - 60) <= 0.05 and abs(rate - hertz) <= 1,
                     f"animation frames at {rate:.2f} a second: {fps:.3f} game frames a second "
                     f"over {(time1 - time0) / 1000:.1f} s (spans measured again, their rate, "
                     f"the longest wait between animation frames in ms and the pacer's "
                     f"restarts: {starved or 'none'})", needs="timing")
    page.js("frameGate.interval = 0;")
