"""A script for the game's page that watches its frames from the browser's
animation frames, for the page's checks and benchmark. It may run before the
page's own scripts (Page.addScriptToEvaluateOnNewDocument) or during a game.
It keeps, in window.frameWatch:

    changes     [count, time, starved, run, offered] at each animation frame in
                which the count of game frames grew: the time the animation
                frame's own stamp, starved the count of starved animation
                frames so far (below), and run the moment this script's
                callback ran (performance.now(), the clock the game's pacer
                reads in its own callback of the same animation frame; a busy
                browser may run the callbacks ever later after the stamp),
                and offered the game's clock when its pacer last counted the
                frames due (the count is those due by then)
    first       the page's time at the first of them
    longestGap  the longest time between two animation frames
    offers      the animation frames it has seen
    restarts    the game's pacer's restarts (offers over a period late) since
                the watch began
    stop        set to true to end the watch

An animation frame that came 30 ms or more after the one before (by its own
time or by the moment its callback ran: a busy machine delays the latter), or
at which the pacer started its deadlines afresh, is starved, and so is the one after
it (the game's frames of an animation frame may be seen at the next one):
the frames between two changes with the same count of starved ones were run
with the browser keeping its pace.
"""

# The game frames run so far, as a script's expression (0 before the first).
FRAMES_RUN = "(window.Module && Module.frameStats ? Module.frameStats.frames : 0)"

FRAME_WATCH = """(() => {
  // The game's counts, by name (kit/web/frame_loop.cpp's FrameStats).
  const read = (name) => window.Module && Module.frameStats ? Module.frameStats[name] : 0;
  const count = () => read('frames');
  const restarts = () => read('restarts');
  const watch = window.frameWatch = {changes: [], first: null, longestGap: 0, stop: false,
                                     restarts: 0, offers: 0};
  const restartsBefore = restarts();
  let seen = count();
  let last = null;
  let lastRun = null;
  let starved = 0;
  let marking = 0;
  (function next(stamp) {
    const run = performance.now();
    const gap = last === null ? 0 : Math.max(stamp - last, run - lastRun);
    watch.longestGap = Math.max(watch.longestGap, gap);
    ++watch.offers;
    last = stamp;
    lastRun = run;
    const restarted = restarts() - restartsBefore;
    if (gap >= 30 || restarted !== watch.restarts) marking = 2;
    watch.restarts = restarted;
    if (marking > 0) {
      starved++;
      marking--;
    }
    const now = count();
    if (now !== seen) {
      seen = now;
      if (watch.first === null) watch.first = performance.now();
      if (watch.changes.length < 100000) watch.changes.push([now, stamp, starved, run, read('offered_ms')]);
    }
    if (!watch.stop) requestAnimationFrame(next);
  })(performance.now());
})();"""
