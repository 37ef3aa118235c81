#!/usr/bin/env bash
# The frame thread at the desktop's real-time priority, seen on the real game
# binary from outside (headless, on SDL's dummy drivers):
#  - as root the kernel grants it directly;
#  - as a user without privileges, rtkit grants it over a system bus of the
#    script's own, with polkit allowing it as a desktop session's rules do;
#  - as that user with no bus at all it is refused, and the game runs as ever.
# Granted, the frame thread (the main thread) is real-time while the
# processors are all taken and ordinary while they have room; no other thread
# is real-time, threads it starts would not be (SCHED_RESET_ON_FORK), and
# RLIMIT_RTTIME is set, so the kernel stops it should it ever run 200 ms
# without sleeping.
#
# The load the game sees is the check's, not the machine's: the game runs in a
# mount namespace of its own where a file of the check's lies over
# /proc/loadavg, the kernel's line with a count of ready threads the check
# sets. So the verdict is the same on an idle machine and on one busy with
# other work, a test run beside it included, and the game is the one that
# ships, with nothing added for the check.
#
#   realtime.sh [RUNNER...] path/to/quarnex
#
# Exits 77 (a skip) when not run as root or a tool is missing.
set -uo pipefail
set -m

[ $# -ge 1 ] || { echo "usage: realtime.sh [RUNNER...] path/to/quarnex" >&2; exit 2; }
game=("$@")
if [ "$(id -u)" -ne 0 ]; then
    echo "skip: needs root, to start the services and run the game as another user"
    exit 77
fi
rtkit=/usr/libexec/rtkit-daemon
polkitd=/usr/lib/polkit-1/polkitd
for tool in dbus-daemon setpriv unshare mount chrt getconf "$rtkit" "$polkitd"; do
    if ! command -v "$tool" >/dev/null; then
        echo "skip: $tool missing (scripts/install-deps.sh test installs dbus, rtkit and polkitd)"
        exit 77
    fi
done
# shellcheck source=tests/hostile/common.sh
. "$(dirname "$0")/common.sh"
chmod 755 "$work"
headless=(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy)
user=65534  # nobody
as_user=(setpriv --reuid="$user" --regid="$user" --clear-groups)

# One word per thread of process $1, main thread first: "TID:POLICY" as chrt
# names the policy.
thread_policies() {
    local t
    # Thread ids wrap around like process ids, so the main thread's need not
    # be the smallest.
    for t in "$1" $(ls /proc/"$1"/task | grep -vx "$1"); do
        echo "$t:$(chrt -p "$t" 2>/dev/null | awk -F': ' 'NR == 1 {print $2}')"
    done
}

# The load the game reads: the kernel's line with the ready threads, the
# reader among them, counted either side of the game's line. With room, one
# processor short of taken; taken, exactly as many other threads ready as there
# are processors (the count glibc gives the game, not the caller's affinity).
# Written in place at one length, so a read never finds it empty or cut short.
processors="$(getconf _NPROCESSORS_ONLN)"
loadavg="$work/loadavg"
set_load() {  # $1: other threads ready
    printf '0.50 0.50 0.50 %05d/00300 4242\n' $(($1 + 1)) 1<>"$loadavg"
}
load_off() { set_load $((processors - 1)); }
load_on() { set_load "$processors"; }
load_off
chmod 644 "$loadavg"
# launch's first words: the rest runs with that file over /proc/loadavg.
seeing_load=(unshare -m sh -c 'mount --bind "$0" /proc/loadavg && exec env "$@"' "$loadavg")
if [ "$(env "${seeing_load[@]}" cat /proc/loadavg 2>&1)" != "$(cat "$loadavg")" ]; then
    echo "skip: a mount namespace with a load of the check's own cannot be made here:" \
        "$(env "${seeing_load[@]}" cat /proc/loadavg 2>&1 | head -1)"
    exit 77
fi

# Waits up to $2 seconds for the frame thread to have policy $1, as chrt names
# it; false if it never did.
frame_thread_becomes() {
    for ((i = 0; i < $2 * 20; i++)); do
        [ "$(thread_policies "$pid" | head -1)" = "$pid:$1" ] && return 0
        sleep 0.05
    done
    return 1
}

# Checks the frame thread of the game started as $pid with room on the
# processors, once granted: ordinary (it leaves real time after its first
# frame; before the grant it is ordinary too, but without
# SCHED_RESET_ON_FORK, so that is not taken for it), real-time once they are
# all taken, and nothing else is; ordinary once they have room again; back at
# real time when they are all taken again. $1 names the case.
check_granted() {
    local rr="SCHED_RR|SCHED_RESET_ON_FORK" other="SCHED_OTHER|SCHED_RESET_ON_FORK"
    local policies others limit
    sleep "$settle"
    if ! frame_thread_becomes "$other" 20; then
        fail "$1: with room on the processors the frame thread stays $(thread_policies "$pid" | head -1)"
        kill -KILL "$pid" 2>/dev/null
        return
    fi
    load_on
    if ! frame_thread_becomes "$rr" 20; then
        fail "$1: with the processors all taken the frame thread is not SCHED_RR: $(echo $(thread_policies "$pid"))"
        load_off
        kill -KILL "$pid" 2>/dev/null
        return
    fi
    policies="$(thread_policies "$pid")"
    others="$(echo "$policies" | tail -n +2 | grep -E 'SCHED_(RR|FIFO)')"
    limit="$(awk '/Max realtime timeout/ {print $4, $5}' /proc/"$pid"/limits 2>/dev/null)"
    load_off
    if [ -n "$others" ]; then
        fail "$1: other threads are real-time too: $(echo $others)"
    elif [ "$limit" != "100000 200000" ]; then
        fail "$1: RLIMIT_RTTIME is '$limit', want 100000 200000 us"
    elif ! frame_thread_becomes "$other" 20; then
        fail "$1: with room again the frame thread stays $(thread_policies "$pid" | head -1)"
    elif ! { load_on && frame_thread_becomes "$rr" 20; }; then
        fail "$1: the frame thread did not go back to real time with the processors all taken again"
    elif ! { load_off && quits_cleanly; }; then
        fail "$1: a quit request ended it with status $status or it printed something"
    else
        ok "$1: the frame thread is SCHED_OTHER while the processors have room, alone SCHED_RR while they are all taken and SCHED_OTHER again with room, RLIMIT_RTTIME 100/200 ms, it quits cleanly"
        return
    fi
    load_off
    kill -KILL "$pid" 2>/dev/null
}

# rtkit answering after SDL stopped waiting (300 ms a call), as on a busy
# machine: polkit, which rtkit asks before each grant, is stopped while the
# game asks and let go once SDL has given up, so rtkit's answers to SDL's other
# calls still come in time. The grant then lands on a thread the game was told
# no for. Told no at the start, the game runs as refused: with the processors
# all taken it sends the thread back. Told no for a return to real time while
# they are all taken, it keeps the grant, and sends the thread back once they
# have room.
granted_late() {  # waits up to 20 s for rtkit's log to show $1 grants of the frame thread
    for ((i = 0; i < 200; i++)); do
        [ "$(grep -c "Successfully made thread $pid of process $pid .* RT" "$work/rtkit.log")" -ge "$1" ] &&
            return 0
        sleep 0.1
    done
    grep -F "process $pid " "$work/rtkit.log" | sed 's/^/  /'
    return 1
}
give_up() {  # fails with the words given and ends the game
    fail "$*"
    kill -KILL "$pid" 2>/dev/null
}
late_answers() {
    local other="SCHED_OTHER|SCHED_RESET_ON_FORK" session
    session="$(head -1 "$work/session")"
    load_on
    kill -STOP "$polkit_pid"
    launch "${seeing_load[@]}" "${as_user[@]}" env DBUS_SESSION_BUS_ADDRESS="$session" \
        HOME="$work" "${headless[@]}"
    sleep 3
    kill -CONT "$polkit_pid"
    if ! granted_late 1; then
        give_up "rtkit answering late at the start: rtkit never granted the request"
    elif ! frame_thread_becomes "$other" 20; then
        give_up "rtkit answering late at the start: the frame thread stays $(thread_policies "$pid" | head -1)"
    elif ! { sleep 1 && frame_thread_becomes "$other" 1; }; then
        give_up "rtkit answering late at the start: the frame thread went back to $(thread_policies "$pid" | head -1)"
    elif ! quits_cleanly; then
        fail "rtkit answering late at the start: status $status, or it printed something"
    else
        ok "rtkit answering late at the start: the game runs as refused, and the late grant is sent back"
    fi
    load_off

    launch "${seeing_load[@]}" "${as_user[@]}" env DBUS_SESSION_BUS_ADDRESS="$session" \
        HOME="$work" "${headless[@]}"
    sleep "$settle"
    if ! frame_thread_becomes "$other" 20; then
        give_up "rtkit answering a return late: with room the frame thread stays $(thread_policies "$pid" | head -1)"
        return
    fi
    kill -STOP "$polkit_pid"
    load_on
    # The return is asked 2 s after the start's grant at the latest.
    sleep 4
    local before
    before="$(thread_policies "$pid" | head -1)"
    kill -CONT "$polkit_pid"
    if [ "$before" != "$pid:$other" ]; then
        give_up "rtkit answering a return late: while polkit was stopped the frame thread was $before"
    elif ! granted_late 2; then
        give_up "rtkit answering a return late: rtkit never granted the return"
    elif ! frame_thread_becomes "SCHED_RR|SCHED_RESET_ON_FORK" 20; then
        give_up "rtkit answering a return late: the late grant is not kept: $(thread_policies "$pid" | head -1)"
    elif ! { load_off && frame_thread_becomes "$other" 20; }; then
        give_up "rtkit answering a return late: with room again the frame thread stays $(thread_policies "$pid" | head -1)"
    elif ! quits_cleanly; then
        fail "rtkit answering a return late: status $status, or it printed something"
    else
        ok "rtkit answering a return late: the late grant is taken over, and the frame thread leaves real time once there is room"
    fi
    load_off
}

# --- Root: straight from the kernel ---------------------------------------------
launch "${seeing_load[@]}" "${headless[@]}"
check_granted "as root"

# --- A user with no desktop bus: refused, and nothing else changes ---------------
# The game must be readable by that user.
if ! "${as_user[@]}" test -x "${game[-1]}"; then
    echo "skip: user $user cannot run ${game[-1]}; the cases as a user are not tried"
    echo "hostile real-time: $passed passed, $failed failed"
    [ "$failed" -eq 0 ]
    exit
fi
# With the processors all taken, so that a thread granted real time would keep
# it to be seen.
load_on
launch "${seeing_load[@]}" "${as_user[@]}" env -u DBUS_SESSION_BUS_ADDRESS \
    -u DBUS_SYSTEM_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/no-bus" HOME="$work" \
    "${headless[@]}"
sleep "$settle"
if [ "$(thread_policies "$pid" | grep -cE 'SCHED_(RR|FIFO)')" -ne 0 ]; then
    fail "as a user with no bus: a thread is real-time: $(thread_policies "$pid")"
    kill -KILL "$pid" 2>/dev/null
elif quits_cleanly; then
    ok "as a user with no bus: refused silently, the game runs and quits with status 0"
else
    fail "as a user with no bus: status $status, or it printed something"
fi
load_off

# --- A user on a desktop: rtkit over the system bus ----------------------------
# A system bus of our own, open to all (its socket in $work, so the machine's
# own bus, if any, is left alone); polkit with a rule granting rtkit's actions,
# as a logged-in desktop session gets them, seen only by that polkitd through a
# private mount; rtkit itself with its defaults; a session bus for the user,
# which SDL needs before it looks at the system bus.
bus="unix:path=$work/system-bus"
cat >"$work/system.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>$bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
CONF
mkdir -p "$work/rules"
cat >"$work/rules/50-realtime.rules" <<'RULES'
polkit.addRule(function(action, subject) {
    if (action.id.indexOf("org.freedesktop.RealtimeKit1.") == 0) {
        return polkit.Result.YES;
    }
});
RULES
chmod -R a+rX "$work/rules"
started() {  # waits up to 30 s (a busy machine) for the bus name $1 to have an owner
    for ((i = 0; i < 300; i++)); do
        dbus-send --system --print-reply --dest=org.freedesktop.DBus / \
            org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true' &&
            return 0
        sleep 0.1
    done
    return 1
}
export DBUS_SYSTEM_BUS_ADDRESS="$bus"
dbus-daemon --config-file="$work/system.conf" --nofork >"$work/bus.log" 2>&1 &
servers+=($!)
for ((i = 0; i < 300; i++)); do
    [ -S "$work/system-bus" ] && break
    sleep 0.1
done
unshare -m sh -c "mount --bind '$work/rules' /etc/polkit-1/rules.d && exec $polkitd --no-debug" \
    >"$work/polkit.log" 2>&1 &
polkit_pid=$!
servers+=("$polkit_pid")
# rtkit limits the files it may write: its log goes through a pipe.
"$rtkit" --stderr > >(cat >"$work/rtkit.log") 2>&1 &
servers+=($!)
"${as_user[@]}" dbus-daemon --session --nofork --print-address=3 3>"$work/session" \
    >/dev/null 2>&1 &
servers+=($!)
for ((i = 0; i < 300; i++)); do
    [ -s "$work/session" ] && break
    sleep 0.1
done
if ! started org.freedesktop.PolicyKit1 || ! started org.freedesktop.RealtimeKit1 ||
    [ ! -s "$work/session" ]; then
    echo "skip: the system bus, polkit, rtkit or the session bus did not start here"
    sed 's/^/  /' "$work"/*.log | tail -20
else
    launch "${seeing_load[@]}" "${as_user[@]}" env \
        DBUS_SESSION_BUS_ADDRESS="$(head -1 "$work/session")" HOME="$work" "${headless[@]}"
    check_granted "as a user, through rtkit"
    # At the start, and for each of the two returns to real time. rtkit may
    # write its line a moment after the thread is moved.
    for ((i = 0; i < 100; i++)); do
        grants="$(grep -c "Successfully made thread $pid of process $pid .* RT" "$work/rtkit.log")"
        [ "$grants" -ge 3 ] && break
        sleep 0.1
    done
    if [ "$grants" -lt 3 ]; then
        fail "rtkit's log shows it granting the frame thread $grants times, want 3"
        grep -F "process $pid " "$work/rtkit.log" | sed 's/^/  /'
    fi
    late_answers
fi
unset DBUS_SYSTEM_BUS_ADDRESS

echo "hostile real-time: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
