"""A script for the game's page that watches its frames from the browser's
animation frames, for the page's checks and benchmark. It may run before the
page's own scripts (Page.addScriptToEvaluateOnNewDocument) or during a game.
It keeps, in window.frameWatch:

    changes     [count, time] at each animation frame in which the count of
                game frames grew, the time being the animation frame's own
    first       the page's time at the first of them
    longestGap  the longest time between two animation frames
    restarts    the game's pacer's restarts (offers over a period late) since
                the watch began
    stop        set to true to end the watch
"""

# The game frames run so far, as a script's expression (0 before the first).
FRAMES_RUN = "(window.Module && Module.frameStats ? Module.frameStats.frames : 0)"

FRAME_WATCH = """(() => {
  // The game's counts, by name (kit/web/frame_loop.cpp's FrameStats).
  const read = (name) => window.Module && Module.frameStats ? Module.frameStats[name] : 0;
  const count = () => read('frames');
  const restarts = () => read('restarts');
  const watch = window.frameWatch = {changes: [], first: null, longestGap: 0, stop: false,
                                     restarts: 0};
  const restartsBefore = restarts();
  let seen = count();
  let last = null;
  (function next(stamp) {
    const now = count();
    if (now !== seen) {
      seen = now;
      if (watch.first === null) watch.first = performance.now();
      if (watch.changes.length < 100000) watch.changes.push([now, stamp]);
    }
    if (last !== null) watch.longestGap = Math.max(watch.longestGap, stamp - last);
    last = stamp;
    watch.restarts = restarts() - restartsBefore;
    if (!watch.stop) requestAnimationFrame(next);
  })(performance.now());
})();"""
