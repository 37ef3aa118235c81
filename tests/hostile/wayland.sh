#!/usr/bin/env bash
# Runs the real game binary on a Wayland compositor with no X server for it:
# weston, with its X11 backend inside Xvfb (its headless backend has no seat,
# and SDL 2.26 cannot start on a compositor without one). Keys go in through
# weston's own X window; pictures come back from screenshots of it.
#
#   wayland.sh [RUNNER...] path/to/quarnex
#
# A RUNNER (an emulator and its options, for a cross build) starts the binary.
#
# Each case prints "ok:" or "FAIL:"; the script exits non-zero if any failed,
# and 77 (a skip) when weston, Xvfb, xdotool, ImageMagick or python3 is missing.
set -uo pipefail
set -m

[ $# -ge 1 ] || { echo "usage: wayland.sh [RUNNER...] path/to/quarnex" >&2; exit 2; }
game=("$@")
for tool in weston Xvfb xdotool xwininfo import python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "skip: $tool missing (scripts/install-deps.sh test installs it)"
        exit 77
    fi
done
# shellcheck source=tests/hostile/common.sh
. "$(dirname "$0")/common.sh"

# Weston on an X server of its own (scripts/lib/display.sh, through common.sh);
# false, its log kept, if either did not come up.
start_compositor() {
    start_xvfb || {
        echo "Xvfb did not start" >"$work/weston.log"
        return 1
    }
    start_weston quarnex-test
}
# Twice in about forty runs beside the other checks, weston gave up on its X11
# backend at once, with no reason in its log (as when it cannot open the
# display); the next runs started it. The compositor is not what is checked
# here, so it gets a second start on a fresh display before the check gives up.
if ! start_compositor; then
    echo "weston did not start on display $display; its log:"
    sed 's/^/  /' "$work/weston.log" | tail -5
    stop_servers
    if ! start_compositor; then
        fail "weston did not start"
        sed 's/^/  /' "$work/weston.log" | tail -20
        exit 1
    fi
fi
# Weston's desktop shell paints its panel and background a moment later.
sleep 1

# The sanitizers' leak check cannot tell the display libraries' caches from
# leaks once SDL has unloaded them, as under X.
wayland=(-u DISPLAY -u SDL_VIDEODRIVER -u SDL_FRAMEBUFFER_ACCELERATION
    WAYLAND_DISPLAY=quarnex-test XDG_RUNTIME_DIR="$work/runtime" SDL_AUDIODRIVER=dummy
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0")
keys() { DISPLAY="$display" xdotool "$@"; }
# What look (common.sh) reads: the compositor's window, the game inside it.
shot() { DISPLAY="$display" import -window "$compositor" "$work/$1.png"; }

# --- The title, a game started by Space, the cannon moved by a held arrow ----------
launch "${wayland[@]}"
sleep "$settle"
if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    status=$?
    fail "on Wayland the game ended by itself at start (status $status)"
else
    keys mousemove --window "$compositor" 450 350
    if look_until title title_drawn; then
        ok "on Wayland the title screen is drawn ($title pixels of its green and cyan)"
    else
        fail "on Wayland no title screen in the window ($title of its colours, $purple purple)"
    fi
    keys key space
    if look_until play game_drawn; then
        ok "on Wayland Space starts a game (the formation drawn, the cannon at x $cannon)"
    else
        fail "on Wayland Space shows no game ($purple pixels of purple, cannon at x $cannon)"
    fi
    # A cross build under its emulator draws only a few frames a second on
    # this path and holds the arrow longer (HOSTILE_HOLD_SECONDS).
    arrow_moves_cannon
    if [ -n "$moved" ]; then
        ok "on Wayland a held arrow moves the cannon ($moved)"
    else
        fail "on Wayland a held arrow does not move the cannon (x $before, then $after)"
    fi
    if quits_cleanly; then
        ok "on Wayland a quit request while playing ends the game with status 0 and no output"
    else
        fail "on Wayland, quit request while playing: status $status"
    fi
fi

# --- Q on the title quits; the window carries the desktop entry's app id -------------
launch "${wayland[@]}" WAYLAND_DEBUG=client
sleep "$settle"
keys mousemove --window "$compositor" 450 350
# Q only once the title is there to take it.
look_until title-q title_drawn
keys key q
wait_for "$pid" 30
if [ "$status" -eq 0 ] && [ ! -s "$work/out" ]; then
    ok "on Wayland Q on the title screen quits with status 0"
else
    fail "on Wayland, Q on the title screen: status $status"
fi
if grep -q 'set_app_id("org.quarnex.Quarnex")' "$work/err" &&
    grep -q 'set_title("Quarnex: Velkor Edition")' "$work/err"; then
    ok "on Wayland the window's app id names the desktop entry"
else
    fail "on Wayland the window's app id is $(grep -o 'set_app_id([^)]*)' "$work/err" | head -1)"
fi

# --- A window path the user forces and the compositor cannot give -----------------
# Wayland has no surface but SDL's texture-backed one; with that turned off the
# game must fail in words, never with an empty reason.
run_to_end "${wayland[@]}" SDL_FRAMEBUFFER_ACCELERATION=0
if [ "$status" -eq 1 ] && [ "$(lines "$work/err")" -eq 1 ] &&
    grep -qE '^quarnex: cannot open the window on wayland: SDL_FRAMEBUFFER_ACCELERATION=0: no window surface \(.+\)$' "$work/err"; then
    ok "on Wayland a forced path that cannot work fails in one worded line: $(cat "$work/err")"
else
    fail "on Wayland with SDL_FRAMEBUFFER_ACCELERATION=0: status $status"
fi

# --- No OpenGL at all: both paths tried, each failure named -------------------------
# With no EGL vendor to load the texture cannot be had; the game must try the
# driver's own surface too, after restarting SDL's video, and then say why each
# failed.
run_to_end "${wayland[@]}" __EGL_VENDOR_LIBRARY_DIRS="$work/no-vendors"
if [ "$status" -eq 1 ] && [ "$(lines "$work/err")" -eq 1 ] &&
    grep -qE "^quarnex: cannot open the window on wayland: SDL's default surface: no window \(.+\); the driver's own surface: no window \(.+\)\$" "$work/err"; then
    ok "on Wayland without OpenGL both paths are tried and named: $(cat "$work/err")"
else
    fail "on Wayland without OpenGL: status $status"
fi

echo "wayland: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
