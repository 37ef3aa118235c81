# Display servers of a check's or a benchmark's own, sourced by
# tests/hostile/common.sh and scripts/bench.sh: an X server (Xvfb) on whichever
# display number is free, and a Wayland compositor in a window of it. Their
# files go to the caller's folder $work; stop_servers ends them all. Call the
# starts as conditions (`start_xvfb || ...`): they return 1 when a server did
# not come up.

servers=()
stop_servers() {
    local p
    for p in ${servers[@]+"${servers[@]}"}; do
        kill "$p" 2>/dev/null || true
        wait "$p" 2>/dev/null || true
    done
    servers=()
}

# Starts Xvfb (1024x768, 24 bits) on whichever display number is free; sets
# $display. Returns 1 if it did not come up within 10 s.
start_xvfb() {
    local i
    # Gone before the server starts: a number left by an earlier server would
    # be read before the new one's redirection empties the file.
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
    servers+=($!)
    for ((i = 0; i < 100; i++)); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || return 1
    display=":$(head -1 "$work/display")"
}

# start_weston SOCKET: weston in a window of $display, its Wayland socket
# SOCKET in $work/runtime (the XDG_RUNTIME_DIR its clients need), its log
# $work/weston.log. Its X11 backend, since the headless one has no seat, which
# SDL 2.26 cannot start without; pixman, since its GL renderer leaves the
# window unpainted under Xvfb. Sets $compositor, weston's X window; returns 1,
# its log kept, if it did not come up within 10 s.
start_weston() {
    local socket="$1" i
    rm -rf "$work/runtime"
    mkdir -m 700 "$work/runtime"
    DISPLAY="$display" XDG_RUNTIME_DIR="$work/runtime" weston --backend=x11-backend.so \
        --use-pixman --socket="$socket" --width=1000 --height=740 --idle-time=0 \
        >"$work/weston.log" 2>&1 &
    servers+=($!)
    compositor=""
    for ((i = 0; i < 100; i++)); do
        compositor="$(DISPLAY="$display" xwininfo -root -tree 2>/dev/null |
            awk '/"Weston Compositor/ {print $1; exit}')"
        [ -S "$work/runtime/$socket" ] && [ -n "$compositor" ] && return 0
        sleep 0.1
    done
    DISPLAY="$display" xwininfo -root >/dev/null 2>&1 ||
        echo "(X display $display does not answer)" >>"$work/weston.log"
    return 1
}
