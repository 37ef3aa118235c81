#!/usr/bin/env bash
# Runs the real game binary in hostile environments and checks how it copes:
# what it prints, whether it keeps running, and the status it ends with.
#
#   hostile_env.sh [RUNNER...] path/to/quarnex
#
# A RUNNER (an emulator and its options, for a cross build) starts the binary.
#
# Each case prints "ok:" or "FAIL:"; the script exits non-zero if any failed.
set -uo pipefail
# Job control: without it a script's background jobs start with SIGINT ignored,
# and SDL leaves an ignored signal alone, so Ctrl-C could not be tried.
set -m

[ $# -ge 1 ] || { echo "usage: hostile_env.sh [RUNNER...] path/to/quarnex" >&2; exit 2; }
game=("$@")
# shellcheck source=tests/hostile/common.sh
. "$(dirname "$0")/common.sh"

headless=(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy)

# --- Quit request on the title screen, by both signals a system sends ----------
for signal in TERM INT; do
    if run_then_signal "$signal" "${headless[@]}" && [ "$status" -eq 0 ] &&
        [ ! -s "$work/out" ] && [ ! -s "$work/err" ]; then
        ok "SIG$signal on the title screen ends the game with status 0 and no output"
    else
        fail "SIG$signal on the title screen: status $status"
    fi
done

# --- No audio device: one line on standard output, then a silent game ----------
if run_then_signal TERM SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=no-such-device &&
    [ "$status" -eq 0 ] && [ "$(lines "$work/out")" -eq 1 ] &&
    grep -qE '^Audio Initialization Failed: .+$' "$work/out" && [ ! -s "$work/err" ]; then
    ok "without audio: one 'Audio Initialization Failed' line, the game runs on, status 0"
else
    fail "without audio: status $status"
fi

# --- Fonts ------------------------------------------------------------------------
# A private fontconfig setup that knows only DejaVu: neither "Courier New" nor
# "Arial" nor any face aliased to them, so both lookups take the fallback face.
dejavu="$(fc-list --format '%{file}\n' 2>/dev/null | grep -m1 -i '/dejavu/' | xargs -r dirname)"
mkdir -p "$work/cache" "$work/no-fonts"
write_fonts_conf() {
    cat >"$1" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>$2</dir>
  <cachedir>$work/cache</cachedir>
</fontconfig>
EOF
}
if [ -n "$dejavu" ]; then
    write_fonts_conf "$work/dejavu.conf" "$dejavu"
    if [ -n "$(FONTCONFIG_FILE="$work/dejavu.conf" fc-list ':family=Courier New' 2>/dev/null)$(
        FONTCONFIG_FILE="$work/dejavu.conf" fc-list ':family=Arial' 2>/dev/null)" ]; then
        fail "the DejaVu-only font setup still lists Courier New or Arial"
    elif run_then_signal TERM "${headless[@]}" FONTCONFIG_FILE="$work/dejavu.conf" &&
        [ "$status" -eq 0 ] && [ ! -s "$work/out" ] && [ ! -s "$work/err" ]; then
        ok "without Courier New and Arial the game runs on the fallback face"
    else
        fail "without Courier New and Arial: status $status"
    fi
else
    fail "no DejaVu fonts installed (fonts-dejavu-core) to stand in as the only faces"
fi

write_fonts_conf "$work/no-fonts.conf" "$work/no-fonts"
if run_to_end "${headless[@]}" FONTCONFIG_FILE="$work/no-fonts.conf" &&
    [ "$status" -ne 0 ] && [ "$status" -lt 128 ] && [ ! -s "$work/out" ] &&
    [ "$(lines "$work/err")" -eq 1 ] && grep -qi 'font' "$work/err"; then
    ok "with no font at all: one line on standard error, status $status"
else
    fail "with no font at all: status $status (want a clean non-zero exit and one line)"
fi

# --- No display -------------------------------------------------------------------
# No X11 or Wayland server and no driver named: SDL may fall back to its
# offscreen driver, which the game refuses. A private runtime directory stands
# in for a session's, as a desktop login would have one.
if compgen -G '/dev/dri/card*' >/dev/null; then
    echo "skip: a DRM device is present, so SDL could open a real screen without a server"
else
    mkdir -m 700 "$work/runtime"
    if run_to_end -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy \
        XDG_RUNTIME_DIR="$work/runtime" &&
        [ "$status" -ne 0 ] && [ "$status" -lt 128 ] && [ ! -s "$work/out" ] &&
        [ "$(lines "$work/err")" -eq 1 ]; then
        ok "with no display: one line on standard error, status $status"
    else
        fail "with no display: status $status (want a clean non-zero exit and one line)"
    fi
fi

# --- A real X server: keys in, quit request out ------------------------------------
# Under Xvfb the game gets real key events: Space starts a game, a held Space
# fires once however often the server repeats it, a held arrow moves the cannon
# its way, Q while playing must do nothing, and a quit request still ends the
# game with status 0; on the title screen R does nothing and Q quits.
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v xprop >/dev/null &&
    command -v xev >/dev/null && command -v xwd >/dev/null && command -v convert >/dev/null &&
    command -v python3 >/dev/null; then
    start_xvfb || fail "Xvfb did not start"
    # SDL's X11 backend loads the X and desktop bus libraries at run time and
    # unloads them at exit; what they keep can then no longer be told apart by
    # LeakSanitizer, so leaks go unchecked here (memory errors are still caught).
    # Under valgrind the game loses nothing of its own on X (scripts/memcheck.sh
    # checks the headless run).
    x11=(-u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY="$display" SDL_AUDIODRIVER=dummy
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0")
    # Waits for the window and its title screen, and puts the pointer on it (no
    # window manager). A window is named before it is shown: a key sent then
    # would reach no one, and a busy machine makes that time long.
    focus() {
        win="$(DISPLAY="$display" timeout 30 xdotool search --sync --name '^Quarnex' | head -1)"
        [ -n "$win" ] && look_until title title_drawn || return 1
        DISPLAY="$display" xdotool mousemove --window "$win" 400 300
        [ "$(DISPLAY="$display" xdotool getwindowname "$win")" = "Quarnex: Velkor Edition" ]
    }
    keys() { DISPLAY="$display" xdotool "$@"; }
    window_class() { DISPLAY="$display" xprop -id "$win" WM_CLASS; }
    # Screenshots are taken while keys are held and read afterwards (read_shot).
    # xwd starts in a fraction of the time import takes, which a busy machine
    # stretches to most of a second: a shot's whole flight.
    shot() { DISPLAY="$display" xwd -silent -id "$win" -out "$work/$1.xwd"; }

    # Whether this server repeats a held key: the presses xev sees of a Space
    # held for a second (the first, then one every 40 ms after 660 ms here).
    DISPLAY="$display" xev -event keyboard -geometry 200x200+0+0 >"$work/xev" 2>&1 &
    xev_pid=$!
    sleep 0.5
    keys mousemove 100 100
    keys keydown space
    sleep 1
    keys keyup space
    sleep 0.2
    kill "$xev_pid" 2>/dev/null
    wait "$xev_pid" 2>/dev/null
    presses="$(grep -c '^KeyPress' "$work/xev")"

    launch "${x11[@]}"
    if focus; then
        # Desktops match the window to its desktop entry by this class.
        want='WM_CLASS(STRING) = "org.quarnex.Quarnex", "org.quarnex.Quarnex"'
        if [ "$(window_class)" = "$want" ]; then
            ok "under X the window's class names the desktop entry"
        else
            fail "under X the window's class is '$(window_class)'"
        fi
        keys key space
        look_until play game_drawn
        # An alien shot that happens to hit the cannon puts it back at the
        # centre, and one that ends the game ends the try, so each arrow gets
        # three.
        for arrow in Left Right; do
            moved=""
            for try in 1 2 3; do
                play_on
                if arrow_moved "$arrow"; then
                    moved="from x $before to x $after"
                    break
                fi
            done
            if [ -n "$moved" ]; then
                ok "under X a held $arrow moves the cannon its way ($moved)"
            else
                fail "under X a held $arrow: the cannon from x $before to x $after"
            fi
        done
        # A held Space fires one shot. The cannon goes to the left edge first,
        # where its shots meet nothing on their way up (the formation marches
        # right at first, the bunkers stand aside) and stay in the air for most
        # of a second. The shot is in one of two pictures taken right after the
        # press, and once the repeats have come in (from 0.66 s) there is still
        # no more than one shot in the air; each repeat taken for a press would
        # put another beside it, up to three. A game lost on the way, its
        # formation gone from the last picture, is started again and tried
        # again; so is a round whose cannon an alien shot put back at the
        # centre before the last picture, and one whose first pictures came
        # too late to see the shot (a screenshot can take seconds on a busy
        # machine, the shot's flight less than one), unless a picture already
        # holds too many.
        if [ "$presses" -gt 2 ]; then
            for ((round = 0; round < 3; round++)); do
                play_on
                for ((i = 0; i < 4; i++)); do
                    keys keydown Left
                    sleep 1
                    keys keyup Left
                    read -r _ _ cannon _ < <(look edge)
                    [ "$cannon" -ge 0 ] && [ "$cannon" -lt 60 ] && break
                done
                keys keydown space
                shot fired
                shot fired-later
                sleep 0.75
                shot repeated
                shot repeated-later
                keys keyup space
                counts=()
                for picture in fired fired-later repeated repeated-later; do
                    read -r _ purple cannon shots < <(read_shot "$picture")
                    counts+=("$shots")
                done
                [ "$purple" -ge 1000 ] || continue
                [ "$cannon" -ge 0 ] && [ "$cannon" -lt 60 ] || continue
                [ $((counts[0] + counts[1])) -ge 1 ] && break
                [ "$(printf '%s\n' "${counts[@]}" | sort -n | tail -1)" -gt 1 ] && break
            done
            if [ "$cannon" -ge 0 ] && [ "$cannon" -lt 60 ] && [ $((counts[0] + counts[1])) -ge 1 ] &&
                [ "${counts[0]}" -le 1 ] && [ "${counts[1]}" -le 1 ] && [ "${counts[2]}" -le 1 ] &&
                [ "${counts[3]}" -le 1 ]; then
                ok "under X a held Space fires one shot (shots in the air: ${counts[*]}; $presses presses from the server; rounds tried again: $round)"
            else
                fail "under X a held Space: shots in the air ${counts[*]}, the cannon at x $cannon, top row $purple pixels (want one shot, then never more, from the left edge, in play)"
            fi
        else
            echo "skip: this X server does not repeat a held key ($presses presses seen)"
        fi
        # Q while playing must do nothing. A game lost to alien fire between
        # the look that found it in play and the key takes Q on its results
        # screen and ends, as it should there; the busier the machine, the
        # longer a look and the likelier that. So a game that ended is started
        # again and Q tried again, three times in all.
        for ((attempt = 1; attempt <= 3; attempt++)); do
            play_on
            keys key q
            sleep 0.5
            look after-q >/dev/null 2>&1
            kill -0 "$pid" 2>/dev/null && break
            wait "$pid"
            ended=$?
            [ "$attempt" -lt 3 ] || break
            launch "${x11[@]}"
            focus && keys key space && look_until play game_drawn
        done
        if kill -0 "$pid" 2>/dev/null; then
            if quits_cleanly; then
                ok "under X: Q while playing is ignored and a quit request ends with status 0 (games lost first: $((attempt - 1)))"
            else
                fail "under X, quit request while playing: status $status"
            fi
        else
            fail "under X the game ended on its own while playing, $attempt times (status $ended)"
        fi
    else
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        fail "under X the window 'Quarnex: Velkor Edition' never showed"
    fi

    # A class the user set for SDL programs is left as it is.
    launch "${x11[@]}" SDL_VIDEO_X11_WMCLASS=players-own
    if focus; then
        if [ "$(window_class)" != 'WM_CLASS(STRING) = "players-own", "players-own"' ]; then
            fail "under X a class set by the user became '$(window_class)'"
        fi
        # R belongs to the game-over screen: on the title it must do nothing.
        keys key r
        sleep 0.5
        read -r title_after purple_after _ _ < <(look title-after-r)
        if ! kill -0 "$pid" 2>/dev/null; then
            fail "under X, R on the title screen ended the game"
        elif [ "$title" -ge 2000 ] && [ "$title_after" -ge 2000 ] && [ "$purple_after" -lt 1000 ]; then
            ok "under X: R on the title screen does nothing ($title_after pixels of the title's colours)"
        else
            fail "under X, R on the title screen: title colours $title, then $title_after; purple $purple, then $purple_after"
        fi
        keys key q
        wait_for "$pid" 30
        if [ "$status" -eq 0 ] && [ ! -s "$work/out" ] && [ ! -s "$work/err" ]; then
            ok "under X: Q on the title screen quits with status 0"
        else
            fail "under X, Q on the title screen: status $status"
        fi
    else
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        fail "under X the window never showed for the Q test"
    fi
else
    echo "skip: Xvfb, xdotool, xprop, xev, xwd, ImageMagick or python3 missing (scripts/install-deps.sh test installs them)"
fi

echo "hostile environments: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
