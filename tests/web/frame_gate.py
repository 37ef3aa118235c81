"""A script for the game's page that stands between the browser's animation
frames and the page's own requestAnimationFrame callbacks, the game's among
them, for the page's checks. Run before the page's own scripts
(Page.addScriptToEvaluateOnNewDocument). It keeps, in window.frameGate:

    frozen    true: every callback waits, so no game frame runs
    until     a count of game frames: callbacks wait once the game has run
              that many
    interval  milliseconds: callbacks run only at animation frames at least
              this far apart (less two milliseconds of the display's own
              jitter), as on a display of that slower rate; 0 for every one
    real      the browser's own requestAnimationFrame

With the game frozen, a key or a finger pressed, a number of frames run and
the game frozen again before the release, the game sees the key held for
exactly those frames, however busy the machine.
"""

from frame_watch import FRAMES_RUN

FRAME_GATE = """(() => {
  const real = window.requestAnimationFrame.bind(window);
  const count = () => %s;
  const gate = window.frameGate = {frozen: false, until: null, interval: 0, next: 0,
                                    passed: null, real, count};
  window.requestAnimationFrame = (callback) => real(function offer(stamp) {
    if (gate.frozen || (gate.until !== null && count() >= gate.until)) return real(offer);
    // Every callback of an animation frame let through runs in it.
    if (gate.interval && stamp !== gate.passed) {
      if (stamp < gate.next - 2) return real(offer);
      gate.passed = stamp;
      gate.next = gate.next + gate.interval < stamp ? stamp + gate.interval
                                                    : gate.next + gate.interval;
    }
    callback(stamp);
  });
})();""" % FRAMES_RUN

# Runs the game for %d frames from frozen and freezes it again; the frames
# it ran (one more when an animation frame came so late that the game ran two
# in it), or null when the browser gave too few animation frames.
RUN_FRAMES = """(async () => {
  const gate = frameGate, start = gate.count();
  gate.until = start + %d;
  gate.frozen = false;
  for (let k = 0; k < 2000 && gate.count() < gate.until; ++k) {
    await new Promise(done => gate.real(done));
  }
  gate.frozen = true;
  gate.until = null;
  return gate.count() - start;
})()"""


def freeze(page):
    page.js("frameGate.frozen = true")


def thaw(page):
    page.js("frameGate.frozen = false")


def run_frames(page, count):
    return page.js(RUN_FRAMES % count)
