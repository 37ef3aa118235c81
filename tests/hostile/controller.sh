#!/usr/bin/env bash
# The real game binary played with a game controller, under X (Xvfb) and on a
# Wayland compositor (weston on Xvfb): a pad plugged into the running game by
# a preloaded library (pad_preload.cpp, SDL's virtual joystick in the game's own
# SDL) starts a game with A, moves the cannon with the D-pad and the stick,
# fires with A, does nothing with Back while playing, lets go of a direction
# when unplugged, and quits with Back on the title.
#
#   controller.sh PRELOAD [RUNNER...] path/to/quarnex
#
# Each case prints "ok:" or "FAIL:"; the script exits non-zero if any failed,
# and 77 (a skip) when a tool it needs is missing.
set -uo pipefail
set -m

[ $# -ge 2 ] || { echo "usage: controller.sh PRELOAD [RUNNER...] path/to/quarnex" >&2; exit 2; }
preload="$1"
shift
game=("$@")
for tool in Xvfb weston xdotool xwd xwininfo import convert python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "skip: $tool missing (scripts/install-deps.sh test installs it)"
        exit 77
    fi
done
# shellcheck source=tests/hostile/common.sh
. "$(dirname "$0")/common.sh"

# SDL's game controller buttons and axes, by number.
A=0 BACK=4 DPAD_LEFT=13 DPAD_RIGHT=14 LEFTX=0

# pad COMMAND...: one line to the preloaded pad (see pad_preload.c).
pad() { echo "$*" >&7; }
press() {
    pad button "$1" 1
    sleep 0.2
    pad button "$1" 0
}

# The library goes into the game's process alone: under an emulator (a cross
# build's qemu-user) through the emulator's own setting, so that no program of
# this machine's is asked to load it.
if [ ${#game[@]} -gt 1 ]; then
    preload_env=(QEMU_SET_ENV="LD_PRELOAD=$preload")
else
    preload_env=(LD_PRELOAD="$preload")
fi

# Starts the game with the pad's library in it and its command pipe open.
launch_with_pad() {
    rm -f "$work/pad"
    mkfifo "$work/pad"
    launch "${session[@]}" "${preload_env[@]}" QUARNEX_TEST_PAD="$work/pad" \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0:verify_asan_link_order=0"
    exec 7<>"$work/pad"
}

# Holds the pad's control ($1: "button N" or "axis N") at $2 until the
# cannon has gone more than 60 pixels $3 (Left or Right), looking every half
# second, ten looks at most; lets go unless $4 is "keep". Sets $before and
# $after.
pad_moves() {
    local in_play try
    shot before
    read -r _ in_play before _ < <(read_shot before)
    after=$before
    [ "$in_play" -ge 1000 ] || return 1
    pad $1 "$2"
    for ((try = 0; try < 10; try++)); do
        sleep 0.5
        shot held
        read -r _ in_play after _ < <(read_shot held)
        { went_its_way "$3" || [ "$in_play" -lt 1000 ]; } && break
    done
    [ "${4:-}" = keep ] || pad $1 0
    [ "$in_play" -ge 1000 ] && went_its_way "$3"
}

# Each move a few times over: an alien shot that hits the cannon puts it back
# at the centre, and a lost game is started again (play_on).
pad_moves_again() {
    local try
    for try in 1 2 3; do
        play_on
        pad_moves "$@" && return 0
        sleep 0.3
    done
    return 1
}

play_with_a_pad() {
    local where="$1"
    launch_with_pad
    if ! focus; then
        fail "$where the window showed no title screen"
        return
    fi
    pad attach
    sleep 0.5
    press $A
    if look_until play game_drawn; then
        ok "$where the pad's A starts a game"
    else
        fail "$where the pad's A shows no game ($purple purple, cannon at x $cannon)"
        return
    fi
    if pad_moves_again "button $DPAD_LEFT" 1 Left; then
        ok "$where the D-pad's left held moves the cannon left (x $before to $after)"
    else
        fail "$where the D-pad's left: the cannon from x $before to x $after"
    fi
    if pad_moves_again "axis $LEFTX" 32767 Right; then
        ok "$where the stick pushed right moves the cannon right (x $before to $after)"
    else
        fail "$where the stick pushed right: the cannon from x $before to x $after"
    fi
    # A shot in the air in one of the pictures right after the press.
    local fired=0 try shots
    for try in 1 2 3; do
        play_on
        press $A
        shot fired
        read -r _ _ _ shots < <(read_shot fired)
        [ "$shots" -ge 1 ] && fired=1 && break
        sleep 1.2
    done
    if [ "$fired" = 1 ]; then
        ok "$where the pad's A fires ($shots shot in the air)"
    else
        fail "$where the pad's A: no shot in the air"
    fi
    press $BACK
    sleep 0.5
    if kill -0 "$pid" 2>/dev/null; then
        ok "$where Back while playing does nothing"
    else
        fail "$where Back while playing ended the game"
        return
    fi
    # Unplugged while Right is held: the cannon stands still after.
    local still=0 x1 x2
    for try in 1 2 3; do
        play_on
        pad attach
        sleep 0.3
        pad_moves "button $DPAD_RIGHT" 1 Right keep || continue
        pad detach
        sleep 0.3
        read -r _ _ x1 _ < <(look unplugged)
        sleep 0.5
        read -r _ _ x2 _ < <(look unplugged-later)
        [ "$x1" -ge 0 ] && [ "$x1" = "$x2" ] && still=1 && break
    done
    if [ "$still" = 1 ]; then
        ok "$where a pad unplugged while holding Right lets go (the cannon stays at x $x1)"
    else
        fail "$where a pad unplugged while holding Right: the cannon at x ${x1:-?}, then ${x2:-?}"
    fi
    if quits_cleanly; then
        ok "$where a quit request after the pad's play ends the game with status 0 and no output"
    else
        fail "$where after the pad's play: status $status"
        sed 's/^/  /' "$work/err" | head -5
    fi
    exec 7>&-

    launch_with_pad
    if focus; then
        pad attach
        sleep 0.5
        press $BACK
        wait_for "$pid" 30
        if [ "$status" -eq 0 ] && [ ! -s "$work/out" ]; then
            ok "$where the pad's Back on the title quits with status 0"
        else
            fail "$where the pad's Back on the title: status $status"
        fi
    else
        fail "$where the second start showed no title screen"
        kill -TERM "$pid" 2>/dev/null
        wait_for "$pid" 30
    fi
    exec 7>&-
}

# --- Under X ---------------------------------------------------------------------
start_xvfb || fail "Xvfb did not start"
session=(-u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY="$display" SDL_AUDIODRIVER=dummy)
keys() { DISPLAY="$display" xdotool "$@"; }
shot() { DISPLAY="$display" xwd -silent -id "$win" -out "$work/$1.xwd"; }
# The window's title screen, with the pointer on it: SDL gives a pad's events
# only to a window with the keyboard's focus, which has no window manager
# here to give it but the pointer.
focus() {
    win="$(DISPLAY="$display" timeout 30 xdotool search --sync --name '^Quarnex' | head -1)"
    [ -n "$win" ] && look_until title title_drawn || return 1
    keys mousemove --window "$win" 400 300
}
play_with_a_pad "under X"
stop_servers
# read_shot takes a picture's .xwd before its .png: none of X's may stand in.
rm -f "$work"/*.xwd

# --- On Wayland --------------------------------------------------------------------
if start_xvfb && start_weston quarnex-pad; then
    sleep 1
    session=(-u DISPLAY -u SDL_VIDEODRIVER -u SDL_FRAMEBUFFER_ACCELERATION
        WAYLAND_DISPLAY=quarnex-pad XDG_RUNTIME_DIR="$work/runtime" SDL_AUDIODRIVER=dummy)
    shot() { DISPLAY="$display" import -window "$compositor" "$work/$1.png"; }
    focus() {
        sleep "$settle"
        keys mousemove --window "$compositor" 450 350
        look_until title title_drawn
    }
    play_with_a_pad "on Wayland"
else
    fail "weston did not start"
fi

echo "controller: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
