"""What the page's checks see of the game: the canvas as the browser shows
it, and the Linux game's title on Xvfb, both read as tests/hostile/look.py
reads a screenshot."""
import base64
import contextlib
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "hostile"))
from look import look, near  # noqa: E402

WIDTH, HEIGHT = 800, 600
# The most pixels of a text's count that stars passing under its letters'
# soft edges can move at once; a digit or a screen changed moves tens or more.
STAR_PIXELS = 8


def rgb(png):
    return subprocess.run(["convert", "png:-", "-depth", "8", "rgb:-"], input=png,
                          stdout=subprocess.PIPE, check=True).stdout


def canvas_png(tab):
    """The canvas as the page shows it, as PNG."""
    x, y = tab.evaluate("(r => [r.x, r.y])(document.getElementById('canvas')"
                        ".getBoundingClientRect())")
    shot = tab.send("Page.captureScreenshot", {
        "format": "png", "clip": {"x": x, "y": y, "width": WIDTH, "height": HEIGHT, "scale": 1}})
    return base64.b64decode(shot["data"])


def canvas_rgb(tab):
    """The canvas's own pixels, 800x600 whatever size the page shows it at,
    as RGB bytes."""
    data = tab.evaluate("""(() => {
      const canvas = document.getElementById('canvas');
      const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      let text = '';
      for (let i = 0; i < rgba.length; i += 4) {
        text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
      }
      return btoa(text);
    })()""")
    return base64.b64decode(data)


def read_png(png, save=None):
    if save:
        with open(save, "wb") as f:
            f.write(png)
    return look(rgb(png), WIDTH)


def lives_text(png=None, px=None):
    """The green pixels of the HUD's "LIVES:" line at the top right, as a set
    of places, from a PNG or RGB bytes."""
    px = px or rgb(png)
    return frozenset((x, y) for y in range(10, 48) for x in range(640, WIDTH)
                     if near(px, 3 * (y * WIDTH + x), 50, 255, 50))


def life_lost(before, after, raw=False):
    """Whether the lives shown changed between two pictures, PNGs or (raw)
    RGB bytes. A new digit moves about 30 of the line's 300 pixels; a star
    passing under a letter's soft edge, one."""
    if raw:
        return len(lives_text(px=before) ^ lives_text(px=after)) > STAR_PIXELS
    return len(lives_text(before) ^ lives_text(after)) > STAR_PIXELS


def page_look(tab, save=None):
    return read_png(canvas_png(tab), save)


def title_pixels(counts):
    """The title's own count of its colours' pixels, from the counts of
    several pictures of it: the most common one. A star passing under a
    letter's soft edge takes a pixel away or adds one for a frame or two, so
    no single picture, nor the largest count, need be the title's own."""
    return statistics.mode(counts)


@contextlib.contextmanager
def x_display(width=WIDTH, height=HEIGHT):
    """An Xvfb display of its own, 24-bit; yields its name."""
    display = None
    for number in range(140, 200):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and \
                not os.path.exists(f"/tmp/.X{number}-lock"):
            display = f":{number}"
            break
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", f"{width}x{height}x24",
                             "-nolisten", "tcp"], stderr=subprocess.DEVNULL)
    try:
        end = time.monotonic() + 10
        while not os.path.exists(f"/tmp/.X11-unix/X{display[1:]}") and \
                time.monotonic() < end and xvfb.poll() is None:
            time.sleep(0.05)
        time.sleep(0.2)
        yield display
    finally:
        xvfb.terminate()
        xvfb.wait()


def linux_title(game, keep=None, samples=7):
    """title_pixels() of a few screenshots of the Linux game's title on a
    display of its own."""
    with x_display() as display:
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
        env.pop("SDL_VIDEODRIVER", None)
        game_process = None
        try:
            game_process = subprocess.Popen([game], env=env, stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL)
            time.sleep(3)
            counts = []
            for k in range(samples):
                png = subprocess.run(["import", "-display", display, "-window", "root", "png:-"],
                                     stdout=subprocess.PIPE, check=True).stdout
                counts.append(read_png(png, keep and os.path.join(keep, f"linux-title-{k}.png"))[0])
                time.sleep(0.1)
            return title_pixels(counts)
        finally:
            if game_process:
                subprocess.run(["xdotool", "key", "--clearmodifiers", "q"], env=env,
                               stderr=subprocess.DEVNULL)
                try:
                    game_process.wait(10)
                except subprocess.TimeoutExpired:
                    game_process.kill()
                    game_process.wait()
