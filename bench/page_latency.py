#!/usr/bin/env python3
"""From a press to the first frame the page shows whose cannon has moved, in
headless Chromium, for an arrow key and for a controller's D-pad (a stand-in
for the browser's Gamepad API, tests/web/gamepad.py's), each press at a
random phase of the display's frames:

    page_latency.py FOLDER [--presses N] [--seed S]

FOLDER holds the page, served on 127.0.0.1. The key goes through the browser's
input (DevTools' Input.dispatchKeyEvent), timed as the page first sees it; the pad's press is timed as its state changes, which SDL reads at
the frame's start. A frame is timed as the game puts it into the canvas
(putImageData, wrapped before the page's scripts run), its cannon read from
the picture handed over. The page runs its frames at the browser's
animation frames, so a press waits on average half a frame, at most a whole
one, for the frame that takes it, and then that frame's own work: that is
the floor. Prints the mean and p99 for each input beside it."""
import argparse
import os
import random
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from devtools import Browser, serve  # noqa: E402
import gamepad  # noqa: E402

PERIOD_MS = 1000 / 60

# Each frame put into the canvas: its time and the game's own work before it
# (from the animation frame's start), and the cannon's x read from its rows.
WATCH = """(() => {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  const seen = window.latency = { pressed: 0, from: -1, x: -1, kind: "", found: [], work: [] };
  let frameStart = 0;
  const tick = (t) => { frameStart = performance.now(); requestAnimationFrame(tick); };
  requestAnimationFrame(tick);
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
    const result = put.call(this, image, ...rest);
    const now = performance.now();
    const d = image.data, w = image.width;
    let sum = 0, count = 0;
    for (let y = 540; y < 566 && y < image.height; ++y) {
      for (let x = 0; x < w; ++x) {
        const i = (y * w + x) * 4;
        if (d[i] === 50 && d[i + 1] === 255 && d[i + 2] === 50) { sum += x; ++count; }
      }
    }
    seen.x = count > 20 ? Math.floor(sum / count) : -1;
    seen.work.push(now - frameStart);
    if (seen.pressed && seen.x >= 0 && seen.from >= 0 && Math.abs(seen.x - seen.from) >= 3) {
      seen.found.push([seen.kind, now - seen.pressed]);
      seen.pressed = 0;
    }
    return result;
  };
})();"""

# A real key through the browser's input (DevTools' Input.dispatchKeyEvent),
# timed as the page first sees it.
KEY_WATCH = """addEventListener("keydown", (e) => {
  if (!e.repeat && (e.key === "ArrowLeft" || e.key === "ArrowRight") && !latency.pressed) {
    latency.kind = "key"; latency.from = latency.x; latency.pressed = performance.now();
  }
}, true);"""


def key(tab, name, down):
    code = {" ": ("Space", 32), "ArrowLeft": ("ArrowLeft", 37), "ArrowRight": ("ArrowRight", 39)}
    dom, vk = code[name]
    event = {"type": "keyDown" if down else "keyUp", "key": name, "code": dom,
             "windowsVirtualKeyCode": vk, "nativeVirtualKeyCode": vk}
    if down and name == " ":
        event["text"] = " "
    tab.send("Input.dispatchKeyEvent", event)


PAD = """((button, down) => {
  if (down) { latency.kind = "pad"; latency.from = latency.x; latency.pressed = performance.now(); }
  testPad.button(button, down);
})"""


def p99(values):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(0.99 * len(ordered)))]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--presses", type=int, default=120)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    phases = random.Random(args.seed)
    with tempfile.TemporaryDirectory() as work, serve(args.folder) as url, \
            Browser(os.path.join(work, "profile")) as browser:
        tab = browser.new_tab(1000, 800)
        tab.send("Page.addScriptToEvaluateOnNewDocument", {"source": WATCH + KEY_WATCH})
        tab.go(url)
        time.sleep(2)
        key(tab, " ", True)
        key(tab, " ", False)
        tab.evaluate(gamepad.STAND_IN)
        tab.evaluate(f"testPad.connect({gamepad.START})")
        time.sleep(0.3)
        tab.evaluate(f"testPad.button({gamepad.START}, false)")
        for n in range(2 * args.presses):
            toward = (n // 2) % 2
            delay = 250 + phases.random() * PERIOD_MS
            if n % 2 == 0:
                arrow = ("ArrowLeft", "ArrowRight")[toward]
                time.sleep(delay / 1000)
                key(tab, arrow, True)
                time.sleep(0.12)
                key(tab, arrow, False)
            else:
                button = (gamepad.LEFT, gamepad.RIGHT)[toward]
                # At a random moment of the page's own time.
                tab.evaluate(f"new Promise((done) => setTimeout(() => {{ {PAD}({button}, true); "
                             f"done(); }}, {delay}))")
                time.sleep(0.12)
                tab.evaluate(f"{PAD}({button}, false)")
            # A game lost to alien fire meanwhile is started again: R, Space.
            if n % 20 == 19 and tab.evaluate("latency.x") < 0:
                for name, vk in (("r", 82), (" ", 32)):
                    tab.send("Input.dispatchKeyEvent", {"type": "keyDown", "key": name,
                             "code": "KeyR" if name == "r" else "Space",
                             "windowsVirtualKeyCode": vk, "nativeVirtualKeyCode": vk})
                    tab.send("Input.dispatchKeyEvent", {"type": "keyUp", "key": name,
                             "code": "KeyR" if name == "r" else "Space",
                             "windowsVirtualKeyCode": vk, "nativeVirtualKeyCode": vk})
                    time.sleep(0.3)
        found = tab.evaluate("latency.found")
        work_ms = statistics.mean(tab.evaluate("latency.work")[60:])
    floor_mean = PERIOD_MS / 2 + work_ms
    floor_max = PERIOD_MS + work_ms
    good = True
    print("page-latency: press to frame, mean and p99 (target: within the floor)")
    for kind, name in (("key", "a key"), ("pad", "a controller's D-pad")):
        values = [ms for k, ms in found if k == kind]
        if not values:
            print(f"page-latency: {name}: no press seen")
            good = False
            continue
        mean, worst = statistics.mean(values), p99(values)
        within = mean <= floor_mean + 1 and worst <= floor_max + 1
        good = good and within
        print(f"page-latency: {name}: {len(values)} presses, mean {mean:.2f} ms, p99 "
              f"{worst:.2f} ms; floor: mean {floor_mean:.2f} ms, at most {floor_max:.2f} ms "
              f"(half an animation frame, or a whole one, and the frame's own {work_ms:.3f} ms): "
              f"{'ok' if within else 'MISSED'}")
    return 0 if good else 1


if __name__ == "__main__":
    sys.exit(main())
