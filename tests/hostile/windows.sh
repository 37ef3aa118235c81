#!/usr/bin/env bash
# Runs the Windows game under Wine on Xvfb and checks it as a player would see
# it: the title, a game started by Space, the cannon moved by a held arrow, Q
# and the window's close button ending it with status 0, the one audio failure
# line when there is no audio device, the default face when the game's font
# families are missing, and the worded failure when there is no font at all.
#
#   windows.sh scripts/lib/wine-run.sh --prefix DIR path/to/quarnex.exe
#
# The checks take fonts away from the Windows installation they run in and
# stop its programs at the end, so they make one of their own in place of DIR.
#
# Each case prints "ok:" or "FAIL:"; the script exits non-zero if any failed,
# and 77 (a skip) when Wine, Xvfb, xdotool, ImageMagick, python3 or its Xlib
# module is missing.
set -uo pipefail
set -m

usage() {
    echo "usage: windows.sh WINE-RUNNER --prefix DIR path/to/quarnex.exe" >&2
    exit 2
}
[ $# -ge 4 ] || usage
game=("$@")

wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver="$(command -v wineserver || true)"
if [ -z "$wineserver" ]; then
    echo "skip: Wine missing (scripts/install-deps.sh cross-windows installs it)"
    exit 77
fi
for tool in Xvfb xdotool import identify python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "skip: $tool missing (scripts/install-deps.sh cross-windows installs it)"
        exit 77
    fi
done
# Debian's python3-xlib belongs to Debian's own python3, which a python of the
# user's own earlier on PATH would hide.
xlib_python=""
for python in /usr/bin/python3 python3; do
    if "$python" -c 'import Xlib' 2>/dev/null; then
        xlib_python="$python"
        break
    fi
done
if [ -z "$xlib_python" ]; then
    echo "skip: python3-xlib missing (scripts/install-deps.sh cross-windows installs it)"
    exit 77
fi

# shellcheck source=tests/hostile/common.sh
. "$(dirname "$0")/common.sh"

prefix="$work/prefix"
given=""
for i in "${!game[@]}"; do
    if [ "${game[$i]}" = --prefix ] && [ $((i + 1)) -lt $((${#game[@]} - 1)) ]; then
        game[i + 1]="$prefix"
        given=1
    fi
done
[ -n "$given" ] || usage
runner=("${game[@]:0:${#game[@]}-1}")

# Wine's server and the services it starts outlive the game by a few seconds
# and would outlive the test; they go first, while the X server is still up.
stop_wine() {
    WINEPREFIX="$prefix" "$wineserver" -k 2>/dev/null
    WINEPREFIX="$prefix" "$wineserver" -w 2>/dev/null
}
trap 'stop_wine; cleanup' EXIT

start_xvfb || {
    fail "Xvfb did not start"
    exit 1
}
# Every Wine program gets the display, not only the game: the first program of
# a session (reg as well) starts Wine's desktop process, whose display the
# game's window is then made on.
export DISPLAY="$display"

fonts_key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts'
user_fonts_key='HKCU\Software\Microsoft\Windows NT\CurrentVersion\Fonts'
fonts_folder="$prefix/drive_c/windows/Fonts"
# Wine's tools, run in the test's prefix: reg, regedit.
wine_tool() { "${runner[@]}" "$@" </dev/null; }
# The names of the installed fonts the registry lists, one a line.
listed_fonts() {
    wine_tool reg query "$fonts_key" 2>/dev/null | tr -d '\r' |
        sed -nE 's/^    (.+)    REG_(EXPAND_)?SZ    .*$/\1/p'
}

# SDL's dummy audio driver keeps the audio failure line out of the cases that
# are not about it; their output must stay empty.
x11=(-u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy)
keys() { xdotool "$@"; }
# import waits on a window that is gone; the game may have just ended.
shot() { timeout 10 import -window "$win" "$work/$1.png"; }

# Waits for the game's window (up to 60 s: a cold Wine starts its own services
# first, a few seconds even on an idle machine) and puts the pointer on it,
# which gives it the keyboard when there is no window manager. False if the
# game ended or no window came.
find_window() {
    local i
    win=""
    for ((i = 0; i < 600; i++)); do
        kill -0 "$pid" 2>/dev/null || return 1
        win="$(xdotool search --name '^Quarnex: Velkor Edition$' 2>/dev/null |
            head -1)"
        [ -n "$win" ] && break
        sleep 0.1
    done
    [ -n "$win" ] || return 1
    keys mousemove --window "$win" 400 300
}

# The window's close button as the desktop passes it on: a WM_DELETE_WINDOW
# message to the window, which Wine turns into the Windows close. (xdotool's
# windowclose destroys the window instead, which no desktop does.)
close_window() {
    "$xlib_python" -c '
import sys
from Xlib import X, display, protocol
d = display.Display()
w = d.create_resource_object("window", int(sys.argv[1]))
protocols = d.intern_atom("WM_PROTOCOLS")
delete = d.intern_atom("WM_DELETE_WINDOW")
if delete not in (w.get_wm_protocols() or []):
    sys.exit("the window does not take WM_DELETE_WINDOW")
message = protocol.event.ClientMessage(
    window=w, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
w.send_event(message, event_mask=X.NoEventMask)
d.flush()
' "$win"
}

abandon() {
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}
# The game's own lines, which end in CR LF on Windows.
text() { tr -d '\r' <"$1"; }
ended_cleanly() { [ "$status" -eq 0 ] && [ ! -s "$work/out" ] && [ ! -s "$work/err" ]; }

# The font files the running game holds open, by name.
open_fonts() {
    find "/proc/$pid/fd" -lname '*.tt[fc]' -printf '%l\n' 2>/dev/null | xargs -rn1 basename |
        sort -u | paste -sd ' '
}

# --- The installation: a Windows machine's fonts ------------------------------------
# The runner makes the prefix on first use (about 20 s), with Courier New and
# Arial where Windows keeps them.
# grep reads the whole list (no -q): under pipefail a reader that stops early can
# fail the command before it.
if listed_fonts | grep -x 'Courier New Bold (TrueType)' >/dev/null &&
    listed_fonts | grep -x 'Arial Bold (TrueType)' >/dev/null; then
    ok "under Wine the prefix lists Courier New and Arial as installed fonts"
else
    fail "under Wine the prefix lacks Courier New or Arial: $(listed_fonts | paste -sd '|')"
fi

# --- The title, a game started by Space, the cannon moved, the close button ---------
title_pixels=""
launch "${x11[@]}"
if ! find_window; then
    abandon
    fail "under Wine the window 'Quarnex: Velkor Edition' never showed"
else
    if look_until title title_drawn; then
        title_pixels=$title
        ok "under Wine the title screen is drawn ($title pixels of its green and cyan, with $(open_fonts))"
    else
        fail "under Wine no title screen in the window ($title of its colours, $purple purple)"
    fi
    keys key space
    if look_until play game_drawn; then
        ok "under Wine Space starts a game (the formation drawn, the cannon at x $cannon)"
        if arrow_moves_cannon; then
            ok "under Wine a held arrow moves the cannon ($moved)"
        else
            fail "under Wine a held arrow does not move the cannon (x $before, then $after)"
        fi
    else
        fail "under Wine Space shows no game ($purple pixels of purple, cannon at x $cannon)"
    fi
    if close_window 2>"$work/close"; then
        wait_for "$pid" 30
        if ended_cleanly; then
            ok "under Wine the close button while playing ends the game with status 0 and no output"
        else
            fail "under Wine, close button while playing: status $status"
        fi
    else
        abandon
        fail "under Wine the close message could not be sent: $(cat "$work/close")"
    fi
fi

# --- Q on the title -------------------------------------------------------------------
launch "${x11[@]}"
if find_window && look_until title-q title_drawn; then
    keys key q
    wait_for "$pid" 30
    if ended_cleanly; then
        ok "under Wine Q on the title screen ends the game with status 0 and no output"
    else
        fail "under Wine, Q on the title screen: status $status"
    fi
else
    abandon
    fail "under Wine no title screen to press Q on"
fi

# --- No audio device: one line on the console, then a silent game ---------------------
# Wine here has no sound server and no sound card, so SDL's own choice of
# driver fails. Wine's ALSA driver says why on the Linux side's standard error
# as it looks for a card; that is Wine's, not the game's, and a Windows machine
# has no such layer.
launch -u SDL_AUDIODRIVER -u SDL_VIDEODRIVER
if find_window && look_until silent-title title_drawn; then
    keys key space
    look_until silent-play game_drawn
    played=$?
    # Shots ask for their sound while sound is off.
    for _ in 1 2 3; do
        keys key space
        sleep 0.4
    done
    if [ "$played" -eq 0 ] && kill -0 "$pid" 2>/dev/null && close_window; then
        wait_for "$pid" 30
        grep -v '^ALSA lib ' "$work/err" >"$work/err-game"
        if [ "$status" -eq 0 ] && [ "$(lines "$work/out")" -eq 1 ] &&
            text "$work/out" | grep -qE '^Audio Initialization Failed: .+$' && [ ! -s "$work/err-game" ]; then
            ok "under Wine without audio: the one line '$(text "$work/out")', a game played, status 0"
        else
            fail "under Wine without audio: status $status, $(lines "$work/out") lines on standard output"
        fi
    else
        abandon
        fail "under Wine without audio the game did not play on (a game drawn: $((played == 0)))"
    fi
else
    abandon
    fail "under Wine without audio no title screen"
fi

# --- Without the game's families: the default face -------------------------------
# Courier New and Arial leave the registry and the Fonts folder; Wine's listing
# of the Linux system's fonts stays, as a Windows machine keeps its other faces.
listed_fonts | grep -E '^(Courier New|Arial)( .*)?$' >"$work/families"
while read -r name; do
    wine_tool reg delete "$fonts_key" /v "$name" /f >/dev/null
done <"$work/families"
find "$fonts_folder" -maxdepth 1 -iregex '.*/\(cour\|arial\)[^/]*' -delete
if listed_fonts | grep -E '^(Courier New|Arial)( .*)?$' >/dev/null; then
    fail "under Wine Courier New or Arial could not be taken away"
fi
launch "${x11[@]}"
if find_window && look_until default-face title_drawn; then
    face="$(open_fonts)"
    keys key q
    wait_for "$pid" 30
    # The same face gives the same title but for a star behind an edge here
    # and there; another face changes it by far more.
    if [ -z "$title_pixels" ]; then
        fail "under Wine without Courier New and Arial: no title with them to compare"
    elif [ $((title - title_pixels)) -ge $((title_pixels / 20)) ] ||
        [ $((title_pixels - title)) -ge $((title_pixels / 20)) ]; then
        if ended_cleanly; then
            ok "under Wine without Courier New and Arial the title is drawn in the default face ($face: $title pixels against $title_pixels)"
        else
            fail "under Wine without Courier New and Arial, Q on the title screen: status $status"
        fi
    else
        fail "under Wine without Courier New and Arial the title looks unchanged ($title pixels against $title_pixels)"
    fi
else
    abandon
    fail "under Wine without Courier New and Arial no title screen"
fi

# --- No font at all: the worded failure -------------------------------------------
# Nothing in the registry or the Fonts folder, and Wine, which lists the Linux
# system's fonts through fontconfig in every process it starts, shown none: a
# fresh session of the prefix, all of it with a font setup of no directories.
mkdir -p "$work/no-fonts" "$work/cache"
cat >"$work/no-fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>$work/no-fonts</dir>
  <cachedir>$work/cache</cachedir>
</fontconfig>
EOF
stop_wine
export FONTCONFIG_FILE="$work/no-fonts.conf"
wine_tool reg delete "$fonts_key" /va /f >/dev/null 2>&1
wine_tool reg delete "$user_fonts_key" /va /f >/dev/null 2>&1
find "$fonts_folder" -mindepth 1 -delete
launch "${x11[@]}"
wait_for "$pid" 60
want='quarnex: no font found for "Courier New"'
if [ "$status" -eq 1 ] && [ ! -s "$work/out" ] && [ "$(lines "$work/err")" -eq 1 ] &&
    [ "$(text "$work/err")" = "$want" ]; then
    ok "under Wine with no font at all: '$want' on standard error, status 1"
else
    fail "under Wine with no font at all: status $status (want 1 and '$want'); still listed: $(listed_fonts | paste -sd '|')"
fi

echo "windows: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
