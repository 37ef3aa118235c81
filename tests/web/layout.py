"""The page's layout on a screen: where the canvas, the key list and the
touch controls lie in the window, and what is wrong with them there
(check_touch.py checks each screen size with it)."""
import base64
import os
import time

# Width, height, device pixel ratio, touch.
PHONE_UPRIGHT = (390, 844, 3, True)
PHONE_SIDEWAYS = (844, 390, 3, True)
TABLET_UPRIGHT = (768, 1024, 2, True)
LAPTOP = (1366, 650, 1, False)
MONITOR = (2560, 1440, 1, False)

LAYOUT = """(() => {
  const box = e => {
    const b = e.getBoundingClientRect();
    return [b.left, b.top, b.right, b.bottom];
  };
  const shown = e => getComputedStyle(e).display !== 'none' && e.offsetWidth > 0;
  const canvas = document.getElementById('canvas');
  const blocks = {};
  for (const id of ['title', 'status', 'keys', 'moves', 'actions']) {
    const e = document.getElementById(id);
    if (shown(e)) blocks[id] = box(e);
  }
  const root = document.documentElement;
  return {view: [innerWidth, innerHeight], scroll: [root.scrollWidth, root.scrollHeight],
          canvas: box(canvas), rendering: getComputedStyle(canvas).imageRendering,
          backing: [canvas.width, canvas.height], ratio: devicePixelRatio, blocks,
          zoom: window.visualViewport ? visualViewport.scale : 1};
})()"""


def metrics(tab, width, height, ratio, touch):
    upright = height >= width
    tab.send("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": ratio, "mobile": touch,
        "screenOrientation": {"type": "portraitPrimary" if upright else "landscapePrimary",
                              "angle": 0 if upright else 90}})
    tab.send("Emulation.setTouchEmulationEnabled", {"enabled": touch, "maxTouchPoints": 5})


def overlap(a, b):
    return min(a[2], b[2]) - max(a[0], b[0]) > 0.5 and min(a[3], b[3]) - max(a[1], b[1]) > 0.5


def inside(box, area):
    return box[0] >= area[0] - 0.5 and box[1] >= area[1] - 0.5 and \
        box[2] <= area[2] + 0.5 and box[3] <= area[3] + 0.5


def layout_faults(seen, screen, crisp_size, safe=(0, 0, 0, 0)):
    """What is wrong with the page's layout on `screen`, whose safe area
    leaves `safe` (left, top, right, bottom) out: a list of texts."""
    width, height, ratio, touch = screen
    faults = []
    view = [safe[0], safe[1], seen["view"][0] - safe[2], seen["view"][1] - safe[3]]
    canvas = seen["canvas"]
    shown_w, shown_h = canvas[2] - canvas[0], canvas[3] - canvas[1]
    if seen["view"] != [width, height]:
        faults.append(f"the viewport is {seen['view']}, not the screen's {width}x{height}")
    if seen["scroll"][0] > width or seen["scroll"][1] > height:
        faults.append(f"the page is {seen['scroll']}, larger than its window: it scrolls")
    if not inside(canvas, view):
        faults.append(f"the canvas {canvas} is cut off")
    if seen["backing"] != [800, 600]:
        faults.append(f"the game's frame is {seen['backing']}")
    if abs(shown_w * 3 - shown_h * 4) > 4 / ratio:
        faults.append(f"the canvas is {shown_w:.2f}x{shown_h:.2f}, not 4:3")
    blocks = seen["blocks"]
    for name, box in blocks.items():
        if not inside(box, view):
            faults.append(f"{name} {box} is cut off")
        if overlap(box, canvas):
            faults.append(f"{name} {box} lies over the canvas {canvas}")
    controls = "moves" in blocks and "actions" in blocks
    if controls != touch:
        faults.append(f"the touch controls are {'shown' if controls else 'hidden'}")
    if not touch and "keys" not in blocks:
        faults.append("the key list is hidden")
    if crisp_size:
        if [round(shown_w, 2), round(shown_h, 2)] != list(crisp_size) or \
                seen["rendering"] != "pixelated":
            faults.append(f"the canvas is {shown_w:.2f}x{shown_h:.2f} ({seen['rendering']}), "
                          f"not {crisp_size[0]}x{crisp_size[1]} pixelated")
    else:
        # Scaled down smoothly, and as large as the room beside the other
        # blocks allows: a canvas 5% larger about its centre would leave the
        # window or cover one of them.
        grow = [canvas[0] - shown_w / 40, canvas[1] - shown_h / 40,
                canvas[2] + shown_w / 40, canvas[3] + shown_h / 40]
        if shown_w >= 800 or seen["rendering"] == "pixelated":
            faults.append(f"the canvas is {shown_w:.2f}x{shown_h:.2f} ({seen['rendering']}), "
                          f"where 800x600 does not fit")
        elif inside(grow, view) and not any(overlap(grow, box) for box in blocks.values()):
            faults.append(f"the canvas {shown_w:.2f}x{shown_h:.2f} could be larger")
    if touch and controls:
        moves, actions = blocks["moves"], blocks["actions"]
        if height >= width and not (moves[1] >= canvas[3] and actions[1] >= canvas[3]):
            faults.append("upright, the controls are not under the canvas")
        if width > height and not (moves[2] <= canvas[0] and actions[0] >= canvas[2]):
            faults.append("sideways, the controls are not at the canvas's sides")
    return faults


def check_layout(page, screen, crisp_size, what, checks, keep, safe=(0, 0, 0, 0)):
    time.sleep(0.3)
    seen = page.js(LAYOUT)
    faults = layout_faults(seen, screen, crisp_size, safe)
    c = seen["canvas"]
    checks.check(not faults,
                 f"{what} {screen[0]}x{screen[1]} at ratio {screen[2]}"
                 f"{' by touch' if screen[3] else ''}: the canvas {c[2] - c[0]:.1f}x"
                 f"{c[3] - c[1]:.1f} at {c[0]:.0f},{c[1]:.0f}, {seen['rendering']}, shown "
                 f"{sorted(seen['blocks'])}" + ("" if not faults else ": " + "; ".join(faults)))
    if keep:
        shot = page.tab.send("Page.captureScreenshot", {"format": "png"})
        with open(os.path.join(keep, f"screen-{screen[0]}x{screen[1]}"
                               f"{'-notch' if any(safe) else ''}.png"), "wb") as f:
            f.write(base64.b64decode(shot["data"]))
