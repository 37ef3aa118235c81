"""A game controller in the page, the same in every browser engine: a
stand-in for the browser's Gamepad API (navigator.getGamepads and its
connected and disconnected events, each change moving the pad's timestamp
on, as browsers do), which SDL's gamepad driver in the page reads as it
would a real pad's. The pad arrives as a browser shows one, with the press
of a button; that press starts the game. Then its D-pad and stick move the
cannon, A fires, a pad gone while it holds Right lets go, and Back on the
title ends the game. The stand-in goes in once the page runs: every engine
here has the real API, which SDL finds as it starts, and a pad comes later."""
import time

import play

# The standard mapping's buttons and axes.
SOUTH, BACK, START, LEFT, RIGHT = 0, 8, 9, 14, 15
STICK_X = 0

STAND_IN = """(() => {
  if (window.testPad) return;
  const pads = [null, null, null, null];
  const pad = { id: "Quarnex test pad (STANDARD GAMEPAD)", index: 0, connected: false,
                mapping: "standard", timestamp: performance.now(), axes: [0, 0, 0, 0],
                buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false,
                                                             value: 0 })) };
  Object.defineProperty(Navigator.prototype, "getGamepads",
                        { configurable: true, value: () => pads.slice() });
  const changed = () => { pad.timestamp = performance.now(); };
  const tell = (type) => {
    const event = new Event(type);
    event.gamepad = pad;
    dispatchEvent(event);
  };
  window.testPad = {
    connect(button) {
      pad.buttons[button] = { pressed: true, touched: true, value: 1 };
      pad.connected = true;
      changed();
      pads[0] = pad;
      tell("gamepadconnected");
    },
    button(i, down) {
      pad.buttons[i] = { pressed: down, touched: down, value: down ? 1 : 0 };
      changed();
    },
    axis(i, value) { pad.axes[i] = value; changed(); },
    disconnect() { pad.connected = false; pads[0] = null; changed(); tell("gamepaddisconnected"); },
  };
})();"""


def pad(page, call):
    page.js(f"testPad.{call}")


def frames_later(page, count):
    page.wait_frames(page.frames()[0] + count, 10)


def cannon(page):
    return play.resting_cannon(page, "pad")[1]


def moves(page, press, release, sign):
    """Whether holding a control for 20 of the game's frames takes the cannon
    at least 60 pixels its way (20 steps of 6, less the frames a busy browser
    runs before the pad's next reading); made again once if a life was lost."""
    for _ in range(2):
        play.in_play(page)
        play.recentre(page)
        frames_later(page, 21)
        before = cannon(page)
        pad(page, press)
        frames_later(page, 20)
        pad(page, release)
        frames_later(page, 2)
        after = cannon(page)
        if before >= 0 and (after - before) * sign >= 60:
            return True, before, after
    return False, before, after


def play_with_a_pad(open_page, url, checks):
    page = open_page(url)
    if not page.wait_frames(10, 30):
        checks.check(False, "a fresh page runs its frames before the pad")
        return
    page.js(STAND_IN)
    listed = "document.getElementById('keys').innerText"
    before_pad = page.js(listed)
    shown = "document.getElementById('canvas').getBoundingClientRect().width"
    width = page.js(shown)
    pad(page, f"connect({SOUTH})")
    # As play.start reads the playing screen: half a second on.
    time.sleep(0.5)
    _, purple, x, _ = page.look("pad-start")
    checks.check(purple > 1000 and x >= 0,
                 f"the press that brings a pad in, on its bottom button, starts a game "
                 f"({purple} pixels of the formation's purple)")
    pad(page, f"button({SOUTH}, false)")
    keys = " ".join(page.js(listed).split())
    checks.check(page.js(shown) == width,
                 f"the canvas keeps its size as the key list names the pad: {width} pixels "
                 f"wide before, {page.js(shown)} after")
    checks.check("D-pad" not in before_pad and "Space / A" in keys
                 and "Left, Right / D-pad" in keys and "Q / Back" in keys,
                 f"the key list names the pad's buttons once a pad is there: \"{keys}\"")
    good, before, after = moves(page, f"button({LEFT}, true)", f"button({LEFT}, false)", -1)
    checks.check(good, f"the D-pad's left held moves the cannon left, x {before} to {after}")
    good, before, after = moves(page, f"axis({STICK_X}, 1)", f"axis({STICK_X}, 0)", 1)
    checks.check(good, f"the stick pushed right moves the cannon right, x {before} to {after}")
    shots = 0
    for _ in range(3):
        play.in_play(page)
        pad(page, f"button({SOUTH}, true)")
        # The shot is in the air for most of a second; an engine whose
        # pictures come slowly gets several tries within it.
        pressed = page.frames()[0]
        pictures = []
        while page.frames()[0] - pressed < 30 and len(pictures) < 5:
            pictures.append(page.canvas_png())
        shots = max(page.look("pad-fire", png)[3] for png in pictures)
        pad(page, f"button({SOUTH}, false)")
        if shots >= 1:
            break
        frames_later(page, 60)
    checks.check(shots >= 1, f"the pad's A fires ({shots} shot in the air)")
    # Gone while it holds Right: the cannon stands still after.
    good, before, after = moves(page, f"button({RIGHT}, true)", "disconnect()", 1)
    still = cannon(page)
    frames_later(page, 20)
    later = cannon(page)
    checks.check(good and still == later,
                 f"a pad gone while it holds Right lets go: x {before} to {after} while held, "
                 f"then {still} and 20 frames later {later}")
    page = open_page(url)
    if checks.check(page.wait_frames(10, 30), "a fresh page runs its frames before Back"):
        page.js(STAND_IN)
        pad(page, f"connect({BACK})")
        end = time.monotonic() + 10
        while "ended" not in page.status() and time.monotonic() < end:
            time.sleep(0.1)
        checks.check("ended" in page.status(),
                     f"the pad's Back on the title ends the game: \"{page.status()}\"")
