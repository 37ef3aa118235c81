#!/usr/bin/python3
"""From a press to the first presented frame whose cannon has moved, on X11:
the game as it ships, run on an X server of this run's own with
bench/press_latency.cpp preloaded, played by an arrow key sent through XTEST
and by a controller's D-pad (SDL's virtual pad, pressed inside the game's
process), each press at a random phase of the frame:

    press_latency.py GAME PRELOAD [--presses N] [--seed S]

The game's loop waits for its frame first and then takes its events, so a
press waits on average half a frame, at most a whole one, for the frame that
takes it, and then that frame's own work, events to present: that is the
floor. Prints the mean and p99 for each input beside the floor, and
its verdict, "ok" or "MISSED", for each."""
import argparse
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, XK, display as xdisplay
from Xlib.ext import xtest

PERIOD_MS = 1000 / 60
DPAD_LEFT, DPAD_RIGHT = 13, 14


def start_xvfb(work):
    """An X server on a free display; its number and process."""
    r, w = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1024x768x24",
                               "-nolisten", "tcp"], pass_fds=(w,), stderr=subprocess.DEVNULL)
    os.close(w)
    number = os.read(r, 16).decode().strip()
    os.close(r)
    return f":{number}", server


def connect(where):
    """The X server, once it takes connections on its socket file (python's
    Xlib knows no other kind)."""
    end = time.monotonic() + 10
    while True:
        try:
            return xdisplay.Display(where)
        except Exception:
            if time.monotonic() > end:
                raise
            time.sleep(0.1)


class Results:
    """The lines the game writes, read as they come, whole ones only."""

    def __init__(self, path):
        self.path = path
        self.lines = []
        self.seen = 0
        self.rest = ""

    def read(self):
        try:
            with open(self.path) as f:
                f.seek(self.seen)
                text = f.read()
        except FileNotFoundError:
            return self.lines
        self.seen += len(text.encode())
        *whole, self.rest = (self.rest + text).split("\n")
        self.lines += [line.split() for line in whole if len(line.split()) == 2]
        return self.lines

    def count(self, kind):
        return sum(1 for k, _ in self.read() if k == kind)

    def wait_for(self, kind, count, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if self.count(kind) >= count:
                return True
            time.sleep(0.005)
        return False


def p99(values):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(0.99 * len(ordered)))]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("preload")
    parser.add_argument("--presses", type=int, default=120)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    phases = random.Random(args.seed)
    with tempfile.TemporaryDirectory() as work:
        where, server = start_xvfb(work)
        pipe = os.path.join(work, "pipe")
        out = os.path.join(work, "out")
        os.mkfifo(pipe)
        env = dict(os.environ, DISPLAY=where, SDL_AUDIODRIVER="dummy",
                   LD_PRELOAD=args.preload, PRESS_LATENCY_PIPE=pipe, PRESS_LATENCY_OUT=out)
        env.pop("SDL_VIDEODRIVER", None)
        env.pop("WAYLAND_DISPLAY", None)
        game = subprocess.Popen([args.game], env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        commands = open(pipe, "w", buffering=1)
        x = connect(where)
        try:
            code = {name: x.keysym_to_keycode(XK.string_to_keysym(name))
                    for name in ("Left", "Right", "space", "r")}

            def key(name, down):
                xtest.fake_input(x, X.KeyPress if down else X.KeyRelease, code[name])
                x.sync()

            # The title, then a game, with the pointer on the window: SDL gives
            # a pad's events to the window with the focus.
            time.sleep(2)
            xtest.fake_input(x, X.MotionNotify, x=400, y=300)
            x.sync()
            key("space", True)
            key("space", False)
            time.sleep(0.5)

            found = Results(out)
            seen = {"key": 0, "pad": 0}
            lost = 0
            for n in range(2 * args.presses):
                kind = "key" if n % 2 == 0 else "pad"
                toward = (n // 2) % 2  # left, then right, so the cannon stays near the centre
                # A random phase of the frame, after the last hold has settled.
                time.sleep(0.25 + phases.random() * PERIOD_MS / 1000)
                if kind == "key":
                    arrow = ("Left", "Right")[toward]
                    commands.write(f"key {time.monotonic_ns()}\n")
                    key(arrow, True)
                else:
                    if n == 1:
                        commands.write(f"pad {DPAD_LEFT}\n")  # plugs it in
                        time.sleep(0.2)
                    button = (DPAD_LEFT, DPAD_RIGHT)[toward]
                    commands.write(f"pad {button}\n")
                # A press whose move never shows is let go and counted as lost.
                moved = found.wait_for(kind, seen[kind] + 1, 1.0)
                seen[kind] += moved
                lost += not moved
                time.sleep(0.1)
                if kind == "key":
                    key(arrow, False)
                else:
                    commands.write(f"release {button}\n")
                if not moved:
                    # Most likely the game was lost to alien fire: R goes
                    # back to the title and Space starts again (in play R does
                    # nothing and Space fires a shot).
                    for name in ("r", "space"):
                        key(name, True)
                        key(name, False)
                        time.sleep(0.3)
                if game.poll() is not None:
                    break
        finally:
            commands.close()
            game.terminate()
            game.wait(10)
            server.terminate()
            server.wait(10)
        lines = Results(out).read()
    work_ms = statistics.mean(float(v) for k, v in lines if k == "work")
    floor_mean = PERIOD_MS / 2 + work_ms
    floor_max = PERIOD_MS + work_ms
    verdicts = []
    print("press-latency: press to frame, mean and p99 (target: within the floor)")
    for kind, name in (("key", "a key through XTEST"), ("pad", "a controller's D-pad")):
        values = [float(v) for k, v in lines if k == kind]
        if not values:
            print(f"press-latency: {name}: no press seen")
            verdicts.append(False)
            continue
        mean, worst = statistics.mean(values), p99(values)
        # Within the floor: the mean near half a frame plus the work (a
        # millisecond of slack for the X server's own turn), and the p99 under
        # a whole frame plus the work and that slack.
        good = mean <= floor_mean + 1 and worst <= floor_max + 1
        verdicts.append(good)
        print(f"press-latency: {name}: {len(values)} presses, mean {mean:.2f} ms, p99 "
              f"{worst:.2f} ms; floor: mean {floor_mean:.2f} ms, at most {floor_max:.2f} ms "
              f"(half a frame, or a whole one, and the frame's own {work_ms:.3f} ms): "
              f"{'ok' if good else 'MISSED'}")
    print(f"press-latency: {lost} presses lost (the game lost meanwhile, and started again)")
    return 0 if all(verdicts) else 1


if __name__ == "__main__":
    sys.exit(main())
