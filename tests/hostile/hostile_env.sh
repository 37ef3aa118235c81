#!/usr/bin/env bash
# Runs the real game binary in hostile environments and checks how it copes:
# what it prints, whether it keeps running, and the status it ends with.
#
#   hostile_env.sh path/to/quarnex
#
# Each case prints "ok:" or "FAIL:"; the script exits non-zero if any failed.
set -uo pipefail
# Job control: without it a script's background jobs start with SIGINT ignored,
# and SDL leaves an ignored signal alone, so Ctrl-C could not be tried.
set -m

game="${1:?usage: hostile_env.sh path/to/quarnex}"
work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
status=0
ok() {
    echo "ok: $*"
    passed=$((passed + 1))
}
fail() {
    echo "FAIL: $*"
    failed=$((failed + 1))
    for f in "$work/out" "$work/err"; do
        if [ -s "$f" ]; then
            echo "  --- ${f##*/}:"
            sed 's/^/  /' "$f" | head -20
        fi
    done
}

# In a sanitizer build, LeakSanitizer lists the library caches it was told to
# ignore at every exit; that list is not the game's output.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"

# Startup is slow under the sanitizers; give the game time to open its window.
settle="${HOSTILE_SETTLE_SECONDS:-2}"

# Waits up to $2 seconds for process $1 to end; sets $status (124 if it hung,
# after which it is killed).
wait_for() {
    local pid=$1 limit=$(($2 * 10))
    for ((i = 0; i < limit; i++)); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            status=$?
            return 0
        fi
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    status=124
    return 1
}

# launch ENV...: starts the game in the background with the given environment
# changes (env syntax, -u NAME to unset); sets $pid.
launch() {
    env "$@" "$game" >"$work/out" 2>"$work/err" &
    pid=$!
}

# Runs the game until it ends by itself (at most 20 s); sets $status.
run_to_end() {
    launch "$@"
    wait_for "$pid" 20
}

# Lets the game run for a while; then it must still be running, and a quit
# request by signal $1 must end it. Sets $status; returns 1 if it had ended
# before the signal.
run_then_signal() {
    local signal=$1
    shift
    launch "$@"
    sleep "$settle"
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        status=$?
        return 1
    fi
    kill -s "$signal" "$pid"
    wait_for "$pid" 10
}

lines() { wc -l <"$1" | tr -d ' '; }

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
# Under Xvfb the game gets real key events: Space starts a game, Q while playing
# must do nothing, and a quit request still ends the game with status 0; Q on
# the title screen quits by itself.
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
    xvfb_pid=$!
    for ((i = 0; i < 50; i++)); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    display=":$(head -1 "$work/display")"
    # SDL's X11 backend loads the X and desktop bus libraries at run time and
    # unloads them at exit; what they keep can then no longer be told apart by
    # LeakSanitizer, so leaks go unchecked here (memory errors are still caught).
    # Under valgrind the game loses nothing of its own on X (scripts/memcheck.sh
    # checks the headless run).
    x11=(-u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY="$display" SDL_AUDIODRIVER=dummy
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0")
    focus() {  # waits for the window and puts the pointer on it (no window manager)
        local win
        win="$(DISPLAY="$display" timeout 10 xdotool search --sync --name '^Quarnex' | head -1)"
        [ -n "$win" ] || return 1
        DISPLAY="$display" xdotool mousemove --window "$win" 400 300
        [ "$(DISPLAY="$display" xdotool getwindowname "$win")" = "Quarnex: Velkor Edition" ]
    }
    keys() { DISPLAY="$display" xdotool "$@"; }

    launch "${x11[@]}"
    if focus; then
        keys key space
        sleep 0.3
        keys key q
        keys keydown Left
        sleep 0.5
        keys keyup Left
        sleep 0.5
        if kill -0 "$pid" 2>/dev/null; then
            kill -TERM "$pid"
            wait_for "$pid" 10
            if [ "$status" -eq 0 ] && [ ! -s "$work/out" ] && [ ! -s "$work/err" ]; then
                ok "under X: Q while playing is ignored and a quit request ends with status 0"
            else
                fail "under X, quit request while playing: status $status"
            fi
        else
            wait "$pid"
            fail "under X the game ended on its own while playing (status $?)"
        fi
    else
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        fail "under X the window 'Quarnex: Velkor Edition' never showed"
    fi

    launch "${x11[@]}"
    if focus; then
        keys key q
        wait_for "$pid" 10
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
    echo "skip: Xvfb or xdotool missing (scripts/install-deps.sh test installs them)"
fi

echo "hostile environments: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
