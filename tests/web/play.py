"""The play-through of the page's checks, the same in every browser engine:
the title's pixels, Space starting a game, a held arrow's distance, a held
Space's one shot, the frame rate over 10 s and Q on the title. Each engine's
driver (check_page.py's DevTools tab for Chromium, firefox.py, webkit.py)
subclasses Page with the four things only it knows how to do."""
import os
import statistics
import time

from frame_watch import FRAME_WATCH, FRAMES_RUN
from screens import life_lost, linux_title, read_png, title_pixels

# Each key's KeyboardEvent code and keyCode.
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

# The cannon's step in a frame with an arrow held (objects/player.h).
CANNON_STEP = 6

# Put into the page before its own scripts where the engine allows it, else
# as soon as it has loaded: every error that reaches the window uncaught, and
# every rejection no handler of the page's took (the page itself takes the
# one of an audio resume cut short by the game's end).
ERROR_WATCH = """(() => {
  if (window.pageErrors) return;
  const errors = window.pageErrors = [];
  addEventListener("error", (e) => errors.push(String(e.message || e.type)), true);
  addEventListener("unhandledrejection", (e) => setTimeout(() => {
    if (!e.defaultPrevented) errors.push("unhandled rejection: " + String(e.reason));
  }));
})();"""

# The game's frame count at every key event the page sees, as
# [type, key, repeat, frames run].
KEY_WATCH = f"""(() => {{
  if (window.keyFrames) return;
  const seen = window.keyFrames = [];
  for (const type of ["keydown", "keyup"]) {{
    addEventListener(type, (e) => seen.push([e.type, e.key, e.repeat, {FRAMES_RUN}]), true);
  }}
}})();"""


class Checks:
    """Each check's verdict, printed. One that `needs` more than the page and
    its inputs (timing: the browser's animation frames on the real clock, so a
    processor free for the browser) says so beside its verdict."""

    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, good, text, needs=None):
        verdict = "ok" if good else "FAIL"
        print(f"{verdict} ({needs}): {text}" if needs else f"{verdict}: {text}", flush=True)
        if good:
            self.passed += 1
        else:
            self.failed += 1
        return good


class Page:
    """One tab of the game's page. An engine's driver gives

        js(expression)            the expression's value, a promise awaited
        key(key, down, repeat)    a real key event: key is a KeyboardEvent.key
                                  of the game's ("ArrowLeft", " ", "q", ...)
        canvas_png()              the canvas as the page shows it, as PNG
        go(url)                   the page opened, its own scripts begun

    and sets self.keep (a folder for the screenshots, or None)."""

    keep = None
    shots = 0

    def frames(self):
        """The frames run so far and the page's time, read together."""
        return self.js(f"[{FRAMES_RUN}, performance.now()]")

    def wait_frames(self, count, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if self.frames()[0] >= count:
                return True
            time.sleep(0.05)
        return False

    def press(self, key):
        self.key(key, True)
        self.key(key, False)

    def hold(self, key, seconds, during=None, frames=None):
        """Holds a key as a keyboard does, repeating every 33 ms after 0.5 s,
        for `seconds`, or with `frames` until the game has run that many
        frames since the press (`seconds` at most); calls during() between the
        repeats and returns what it returned."""
        seen = []
        first = self.frames()[0]
        self.key(key, True)
        start = time.monotonic()
        while time.monotonic() - start < seconds and \
                (frames is None or self.frames()[0] - first < frames):
            if during:
                seen.append(during())
            else:
                time.sleep(0.033)
            if time.monotonic() - start > 0.5:
                self.key(key, True, repeat=True)
        self.key(key, False)
        return seen

    def look(self, name=None, png=None):
        """The canvas's pixels read as look.py reads a screenshot."""
        self.shots += 1
        return read_png(png or self.canvas_png(), self.keep and os.path.join(
            self.keep, f"{name or 'shot'}-{self.shots}.png"))

    def errors(self):
        return self.js("window.pageErrors || ['the error watch is not in the page']")

    def status(self):
        return self.js("document.getElementById('status').textContent")


def runs(page, checks):
    started = time.monotonic()
    return checks.check(page.wait_frames(30, 30),
                        f"the page runs its frames ({page.frames()[0]:.0f} within "
                        f"{time.monotonic() - started:.1f} s)")


def title(page, linux, checks):
    """The title's pixels, against the Linux build's when given."""
    count = title_pixels([page.look("title")[0] for _ in range(7)])
    checks.check(page.js("document.activeElement === document.getElementById('canvas')"),
                 "the canvas has the keyboard focus as the page opens")
    checks.check(page.js("document.title") == "Quarnex: Velkor Edition",
                 f"the page's title is \"{page.js('document.title')}\"")
    if linux:
        expected = linux_title(linux, page.keep)
        checks.check(count == expected,
                     f"the title shows {count} pixels of its green and cyan, the Linux build "
                     f"{expected}")
    else:
        checks.check(count >= 2000, f"the title shows {count} pixels of its green and cyan")


def start(page, checks):
    page.press(" ")
    time.sleep(0.5)
    _, purple, cannon, _ = page.look("play")
    return checks.check(purple > 1000 and cannon >= 0,
                        f"Space starts a game: {purple} pixels of the formation's purple, the "
                        f"cannon at x {cannon}")


def settle(page, frames):
    page.wait_frames(page.frames()[0] + frames, 5)


def recentre(page):
    """The cannon brought back near the centre, where a hold has room both
    ways; a hold that a busy browser let run over is corrected once more."""
    for _ in range(2):
        x = page.look()[2]
        if x < 0 or abs(x - 400) <= 60:
            return
        page.hold("ArrowLeft" if x > 400 else "ArrowRight", 10,
                  frames=abs(x - 400) // CANNON_STEP)
        settle(page, 2)


def resting_cannon(page, name):
    """The first of three pictures of a cannon at rest, its x as most of them
    read it (a shot or a spark that passes over the cannon's rows in one
    picture moves the middle of its green there by a pixel or two, and is
    gone, or elsewhere, in the next), and whether the first shows the
    formation, as the playing screen does."""
    pictures = [page.canvas_png() for _ in range(3)]
    looks = [page.look(name, png) for png in pictures]
    return pictures[0], statistics.mode(seen[2] for seen in looks), looks[0][1] > 0


def at_an_end(x):
    """Whether the cannon, read at x (its green's middle), stands at an end
    of its track, where a hold stops short of its frames: it starts at the
    centre, 375 to 425, and moves 6 a step while it has room, so it stops
    with its left at -3 or its right at 803, read as 22 and 778."""
    return x <= 22 + CANNON_STEP or x >= 778 - CANNON_STEP


def in_play(page):
    """A game under way: one lost to alien fire, whose results screen shows
    no formation, is left for the title and a fresh game started."""
    if page.look()[1] > 0:
        return
    page.press("r")
    time.sleep(0.2)
    page.press(" ")
    time.sleep(0.3)


def held_arrows(page, checks):
    """Each arrow held for 36 of the game's frames (216 pixels at 6 a frame,
    clear of both edges from near the centre), counted in frames, as the game
    moves, so that a busy machine that gives the browser fewer frames changes
    nothing. The cannon must move by 6 pixels for every frame the game ran
    between the page's seeing the key go down and come up. An alien's shot
    that takes a life puts the cannon back at the centre and shakes the
    picture for 20 frames: a hold in which the HUD's lives changed, or in the
    recentring and settling before it (the pictures before it would show the
    cannon at the centre shaken aside, read as at rest elsewhere), or which
    ran into an end of the track (a recentring that a busy browser let run
    over), or which began or ended off the playing screen, says nothing of the
    key and is made again, up to five times, and each hold starts near the
    centre, 21 frames after the last key, in a game under way: the life a hold
    lost may have been the last."""
    page.js(KEY_WATCH)
    for arrow, sign in (("ArrowLeft", -1), ("ArrowRight", 1)):
        lost = 0
        for _ in range(5):
            in_play(page)
            # The lives are read before the cannon is brought back: a life
            # lost while it is, or while it settles, puts it at the centre
            # under a shaking picture, which the first pictures would read as
            # a cannon elsewhere at rest.
            start_png = page.canvas_png()
            recentre(page)
            settle(page, 21)
            _, before, playing_before = resting_cannon(page, "before")
            page.js("keyFrames.length = 0")
            page.hold(arrow, 10, frames=36)
            settle(page, 2)
            after_png, after, playing_after = resting_cannon(page, "after")
            # A move that is no whole number of steps was misread: something
            # crossed the cannon's rows in most of one end's pictures.
            misread = (after - before) % CANNON_STEP != 0
            # A game that ended after in_play looked, before the hold began,
            # shows the results screen at both ends, whose green text reads
            # as a cannon at rest and whose lives never change.
            if playing_before and playing_after and not life_lost(start_png, after_png) and \
                    not at_an_end(after) and not misread:
                break
            lost += 1
        seen = page.js("keyFrames")
        downs = [n for kind, key, _, n in seen if kind == "keydown" and key == arrow]
        ups = [n for kind, key, _, n in seen if kind == "keyup" and key == arrow]
        held = ups[-1] - downs[0] if downs and ups else 0
        checks.check(before >= 0 and held >= 30 and after - before == sign * CANNON_STEP * held,
                     f"a held {arrow} moves the cannon from x {before} to x {after}: "
                     f"{(after - before) * sign} pixels in the {held:.0f} frames the game ran "
                     f"while the page had it down, {CANNON_STEP} a frame"
                     + (f" (holds made again after a life or the game was lost or at an end of "
                        f"the track: {lost})"
                        if lost else ""))


def held_space(page, checks):
    """The shot leaves the cannon and is gone within 55 frames (550 rows at
    10 a frame), sooner where it hits; a key held on would fire again at each
    of its repeats, up to three shots at once. The cannon waits at the left
    edge, clear of the bunkers, whose green would read as a shot above it:
    130 frames take it there from anywhere on its track (126 steps from end
    to end). A game lost to alien fire meanwhile is started afresh."""
    seen = []
    page.js(KEY_WATCH)
    for _ in range(3):
        in_play(page)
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
        page.js("keyFrames.length = 0")
        shots = page.hold(" ", 20, frames=100,
                          during=lambda: (page.frames()[0] - pressed, page.canvas_png()))
        seen = [(round(n), page.look("held-space", png)[3]) for n, png in shots]
        if page.look()[1] > 0:
            break
    late = [in_flight for n, in_flight in seen if n >= 70]
    # The key's repeats must have reached the page, or the hold says nothing.
    repeats = sum(1 for kind, key, repeat, _ in page.js("keyFrames")
                  if kind == "keydown" and key == " " and repeat)
    checks.check(bool(seen) and max(in_flight for _, in_flight in seen) == 1 and late
                 and max(late) == 0 and repeats >= 10,
                 f"a held Space fires once, through {repeats} repeats, and its shot is gone "
                 f"after 70 frames: frames since the press and shots in flight while held "
                 f"{seen}")


def game_rate(changes, window=2000):
    """Game frames a second from a frame watch's changes, each count set
    beside the game's clock when its pacer counted the frames due: between
    restarts the count is the deadlines passed by then, whole frames of it,
    however late the browser ran the callback or held an animation frame
    back. So the count less the time's worth of frames at 60 a second tops
    out at the same value all along when the game keeps 60 a second, and
    drifts off by a frame for every frame it gains or loses. The top of each
    end's `window` milliseconds, where the offers fall at every phase of a
    frame, is compared: the count between two single offers may be most of a
    frame off, a tenth of a frame a second over 10 s."""
    first, last = changes[0][4], changes[-1][4]
    def top(lo, hi):
        return max(count - offered * 0.06 for count, _, _, _, offered in changes
                   if lo <= offered <= hi)
    drift = top(last - window, last) - top(first, first + window)
    return 60 + drift * 1000 / (last - first - window)


def frame_rate(page, checks):
    """Over 10 s of the game's clock, the frames run against that clock
    (game_rate), and that clock against the page's own. A span in which the
    pacer found itself so late that it started its deadlines afresh (a
    machine busy with other work starves the browser) lost the frames of that
    lateness, by the clock's rule; a span whose rate is off is measured
    again, up to four times, and the last one decides."""
    measured = []
    for _ in range(5):
        page.js(FRAME_WATCH)
        started = time.monotonic()
        span = 0
        while span < 10000 and time.monotonic() - started < 40:
            time.sleep(max(0.5, (10000 - span) / 1000 + 0.1))
            changes = page.js("frameWatch.changes")
            span = changes[-1][4] - changes[0][4] if len(changes) > 1 else 0
        changes, gap, restarts = page.js(
            "(() => { frameWatch.stop = true; return [frameWatch.changes, "
            "frameWatch.longestGap, frameWatch.restarts]; })()")
        span = changes[-1][4] - changes[0][4]
        fps = game_rate(changes)
        # The page's time over the same offers: the game's clock must keep it.
        page_span = changes[-1][3] - changes[0][3]
        if abs(fps - 60) <= 0.05:
            break
        measured.append((round(fps, 3), round(gap), restarts))
    checks.check(abs(fps - 60) <= 0.05 and span >= 10000 and abs(span - page_span) <= 40,
                 f"{fps:.3f} frames a second over {span / 1000:.2f} s of the game's clock "
                 f"({page_span / 1000:.2f} s of the page's), counted in the page (the longest "
                 f"wait between animation frames {gap:.0f} ms, the pacer's restarts "
                 f"{restarts:.0f}; spans off measured again, their rate, longest wait "
                 f"and restarts: {measured or 'none'})", needs="timing")
    return fps


def quit_on_title(page, checks):
    """Q on a title just opened: the frames stop and the page says so."""
    page.press("q")
    time.sleep(0.5)
    status = page.status()
    count0, _ = page.frames()
    time.sleep(0.5)
    count1, _ = page.frames()
    checks.check("has ended" in status and count1 == count0,
                 f"Q on the title ends the game ({count1 - count0:.0f} frames after) and the "
                 f"page says \"{status}\"")
