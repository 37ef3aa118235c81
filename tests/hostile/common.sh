# What the checks of the real game binary share: counting and reporting cases,
# starting the game with a changed environment and waiting for it, and display
# servers of their own (scripts/lib/display.sh). Sourced with the array $game
# set (the binary, after an emulator that runs it, if any); sets up $work and
# cleans it up (KEEP_WORK=1 keeps it, with the screenshots and the game's
# output, to look at a failure).

work="$(mktemp -d)"
hostile_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
look_py="$hostile_dir/look.py"
# shellcheck source=scripts/lib/display.sh
. "$hostile_dir/../../scripts/lib/display.sh"
cleanup() {
    stop_servers
    [ -n "${KEEP_WORK:-}" ] && echo "kept $work" || rm -rf "$work"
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
    env "$@" "${game[@]}" >"$work/out" 2>"$work/err" &
    pid=$!
}

# Runs the game until it ends by itself (at most 60 s); sets $status.
run_to_end() {
    launch "$@"
    wait_for "$pid" 60
}

# Whether process $1 catches signal number $2. SDL takes SIGINT and SIGTERM
# for its quit request as the game starts; until then either ends the game as
# it would any process, however long a busy machine makes the start.
catches() {
    local mask
    mask="$(awk '/^SigCgt:/ {print $2}' /proc/"$1"/status 2>/dev/null)"
    [ -n "$mask" ] && (((16#$mask >> ($2 - 1)) & 1))
}

# Lets the game run for a while, and at least until it takes signal $1 as a
# quit request (up to 30 s); then it must still be running, and that signal
# must end it. Sets $status; returns 1 if it had ended before the signal.
run_then_signal() {
    local signal=$1
    shift
    launch "$@"
    sleep "$settle"
    for ((i = 0; i < 300; i++)); do
        catches "$pid" "$(kill -l "$signal")" && break
        sleep 0.1
    done
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        status=$?
        return 1
    fi
    kill -s "$signal" "$pid"
    wait_for "$pid" 30
}

lines() { wc -l <"$1" | tr -d ' '; }

# Asks the running game to quit by SIGTERM; true when it then ends with status
# 0 and has printed nothing. Sets $status.
quits_cleanly() {
    kill -TERM "$pid"
    wait_for "$pid" 30
    [ "$status" -eq 0 ] && [ ! -s "$work/out" ] && [ ! -s "$work/err" ]
}

# What a screenshot (a PNG $2 pixels wide) shows of the game, as four numbers:
#   the pixels of the title's green and the capsule legend's cyan,
#   the pixels of the top row's purple,
#   the mean x of the green pixels in the lowest 40 rows holding any: the
#   cannon's (the bunkers stand well above it), or -1 when there are none,
#   the player's shots right above the cannon: runs of ten or more green
#   rows, each the core of one shot, in the cannon's column (clear of the
#   bunkers while the cannon stands between them or at either edge).
look_at() {
    convert "$1" -depth 8 rgb:- | python3 "$look_py" "$2"
}

# Reads a screenshot taken earlier (`shot NAME`, as NAME.png or NAME.xwd) with
# look_at.
read_shot() {
    local picture="$work/$1.png"
    [ -e "$work/$1.xwd" ] && picture="$work/$1.xwd"
    look_at "$picture" "$(identify -format %w "$picture")"
}

# Takes a screenshot (the caller's `shot NAME` saves it in $work) and reads it.
look() {
    shot "$1"
    read_shot "$1"
}

# Whether the cannon went more than 60 pixels the way of arrow $1, from x
# $before to x $after.
went_its_way() {
    [ "$before" -ge 0 ] && [ "$after" -ge 0 ] &&
        { { [ "$1" = Left ] && [ "$after" -lt $((before - 60)) ]; } ||
            { [ "$1" = Right ] && [ "$after" -gt $((before + 60)) ]; }; }
}

# Holds the arrow $1 (the caller's `keys` sends it) until the cannon has gone
# more than 60 pixels that way; true if it did, in a game in play (the
# formation's purple in the picture: the results screen's green lines would
# pass for a cannon). It looks every half second (HOSTILE_HOLD_SECONDS), in
# which the cannon travels ~180 pixels, and gives up after ten looks: a
# machine busy with other work draws fewer frames in that time, not none.
# Sets $before and $after, the cannon's x in a screenshot before and in the
# last one while the key was held.
arrow_moved() {
    local try in_play
    shot before
    read -r _ in_play before _ < <(read_shot before)
    after=$before
    [ "$in_play" -ge 1000 ] || return 1
    for ((try = 0; try < 10; try++)); do
        # Pressed again at each look, as the server's own repeat would: on a
        # loaded machine a held arrow was seen to move the cannon one step
        # and no further, now and then.
        keys keydown "$1"
        sleep "${HOSTILE_HOLD_SECONDS:-0.5}"
        shot held
        read -r _ in_play after _ < <(read_shot held)
        { went_its_way "$1" || [ "$in_play" -lt 1000 ]; } && break
    done
    keys keyup "$1"
    [ "$in_play" -ge 1000 ] && went_its_way "$1"
}

# Alien fire can take all three lives while the pictures are looked at, the
# longer the busier the machine; a check that wants a game in play starts a
# lost one afresh from the results screen (R to the title, then Space; on the
# title R does nothing).
play_on() {
    read -r _ purple _ _ < <(look in-play)
    [ "$purple" -ge 1000 ] && return
    keys key r
    look_until back-at-title title_drawn
    keys key space
    look_until in-play-again game_drawn
}

# Holds each arrow in turn, in a game in play, until one moves the cannon its
# way; true if one did, with $moved saying how, else $before and $after hold
# the last try's positions. An alien shot that happens to hit the cannon puts
# it back at the centre, so the other arrow gets a second try.
arrow_moves_cannon() {
    local arrow
    moved=""
    for arrow in Left Right; do
        play_on
        if arrow_moved "$arrow"; then
            moved="$arrow, from x $before to x $after"
            return 0
        fi
        sleep 0.3
    done
    return 1
}

# Looks at the window (screenshot NAME) until TEST holds on $title, $purple
# and $cannon, for up to 40 looks half a second apart: the window is blank
# until the first frame, and a busy machine, a cold Wine or an emulator takes
# its time to draw it. False at once if the game has ended.
look_until() {
    local name=$1 test=$2 i
    for ((i = 0; i < 40; i++)); do
        kill -0 "$pid" 2>/dev/null || return 1
        read -r title purple cannon _ < <(look "$name")
        "$test" && return 0
        sleep 0.5
    done
    return 1
}
title_drawn() { [ "$title" -ge 2000 ] && [ "$purple" -lt 1000 ]; }
game_drawn() { [ "$purple" -ge 1000 ] && [ "$cannon" -ge 0 ]; }
