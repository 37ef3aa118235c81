#!/usr/bin/env python3
"""Plays the page through in another browser engine than Chromium's, with
the engine's own input events, as check_page.py does in Chromium:

    check_engine.py FOLDER --engine firefox|webkit [--linux GAME] [--keep DIR]

firefox is headless Firefox ESR (Gecko) driven through WebDriver BiDi,
webkit WebKitGTK's MiniBrowser on Xvfb driven through WebKitWebDriver
(WebKit, Safari's engine). FOLDER holds the page, served on 127.0.0.1 by its
own serve.py; with --linux the title's pixels must equal those of that Linux
game's title. Each check prints "ok:" or "FAIL:", the status is 1 if any
failed; the last line gives the engine's time and the frame rate measured.
"""
import argparse
import contextlib
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cannot_run  # noqa: E402
import firefox  # noqa: E402
import gamepad  # noqa: E402
import play  # noqa: E402
import webkit  # noqa: E402
from devtools import serve  # noqa: E402
from screens import x_display  # noqa: E402
from sound_server import sound_server  # noqa: E402

# What each engine cannot show here, and what stands in for it.
LIMITS = {
    "firefox": [
        "headless, it reports the page unfocused (document.hasFocus() is false), yet its "
        "input actions reach the focused canvas: the game's answers to them are checked",
        "no speakers: a PulseAudio of the check's own with a null sink stands in, and the "
        "page's AudioContext must be running after the first key",
    ],
    "webkit": [
        "no headless mode: MiniBrowser draws on an Xvfb display of the check's own",
        "no GPU: compositing is off (WEBKIT_DISABLE_COMPOSITING_MODE=1), as Chromium runs "
        "with --disable-gpu; the canvas is drawn by WebKit's own painter",
        "no script before the page's own and no console to read (MiniBrowser under automation "
        "ignores its console-to-log option): the error watch goes in once the page has "
        "loaded; an earlier failure shows in the status line and in frames not run; a script "
        "that must run first (WebAssembly taken away) is written into the page by the "
        "checks' own server",
        "no key repeats from its WebDriver (a key down for a key already down is dropped): "
        "a held key's repeats are KeyboardEvents made in the page, dispatched on the canvas",
        "no speakers: the same PulseAudio with a null sink; the AudioContext must be running",
        "no touch from its WebDriver (WebKitGTK 2.50): a pointer action of type touch reaches "
        "the page as a mouse (pointerdown with pointerType mouse, mousedown; no touch event), "
        "so the touch controls, which answer touch events, are played in Chromium's mobile "
        "emulation only (check_page.py, its touch part)",
    ],
}

AUDIO_STATE = ("window.Module && Module.SDL2 && Module.SDL2.audioContext ? "
               "Module.SDL2.audioContext.state : 'none'")


@contextlib.contextmanager
def engine_pages(engine, work, sound, keep):
    """Yields a function that opens the page at a URL in a fresh tab, and
    the engine's version."""
    if engine == "firefox":
        with firefox.Firefox(os.path.join(work, "profile"), sound) as browser:
            def open_page(url, before=None):
                page = firefox.Page(browser, 1000, 800, keep)
                page.go(url, before)
                return page
            yield open_page, f"Firefox {browser.version}"
    else:
        with x_display(1280, 1024) as display, webkit.WebKit(display, 1000, 800, sound) as browser:
            def open_page(url, before=None):
                page = webkit.Page(browser, keep)
                page.go(url, before)
                return page
            yield open_page, f"WebKitGTK {browser.version}"


def no_errors(page, checks, when):
    errors = page.errors()
    status = page.status()
    checks.check(not errors and "cannot start" not in status and "stopped" not in status,
                 f"no uncaught error {when} (the page's error watch: {errors or 'none'}; its "
                 f"status line: \"{status}\")")


def play_through(open_page, url, linux, checks):
    page = open_page(url)
    if not play.runs(page, checks):
        return None
    play.title(page, linux, checks)
    before = page.js(AUDIO_STATE)
    if not play.start(page, checks):
        return None
    # Sound starts with the first key, as browsers allow.
    end = time.monotonic() + 5
    while page.js(AUDIO_STATE) != "running" and time.monotonic() < end:
        time.sleep(0.1)
    after = page.js(AUDIO_STATE)
    checks.check(after == "running", f"the page's sound runs after the first key: its "
                 f"AudioContext {before} before, {after} after")
    play.held_arrows(page, checks)
    play.held_space(page, checks)
    fps = play.frame_rate(page, checks)
    no_errors(page, checks, "over a game")
    page = open_page(url)
    if checks.check(page.wait_frames(10, 30), "a fresh page runs its frames before Q"):
        play.quit_on_title(page, checks)
        no_errors(page, checks, "when the game ends")
    gamepad.play_with_a_pad(open_page, url, checks)
    return fps


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--engine", choices=sorted(LIMITS), required=True)
    parser.add_argument("--linux")
    parser.add_argument("--keep")
    args = parser.parse_args()
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
    started = time.monotonic()
    checks = play.Checks()
    with tempfile.TemporaryDirectory() as work, serve(args.folder) as url, \
            cannot_run.logged_server(args.folder) as server, sound_server() as sound, \
            engine_pages(args.engine, work, sound, args.keep) as (open_page, version):
        print(f"check-engine: {version}, {url}", flush=True)
        for limit in LIMITS[args.engine]:
            print(f"  not seen here: {limit}")
        fps = play_through(open_page, url, args.linux, checks)
        cannot_run.check(open_page, server, version, checks)
    print(f"check-engine: {args.engine}: {checks.passed} passed, {checks.failed} failed, "
          f"{fps or 0:.3f} frames a second, {time.monotonic() - started:.0f} s")
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main())
