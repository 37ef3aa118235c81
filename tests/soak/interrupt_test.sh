#!/usr/bin/env bash
# Interrupts a long soak run with a signal and checks that it ends after the
# frame it is in, prints the summary so far and exits with 128 + the signal's
# number.
#
#   interrupt_test.sh [RUNNER...] path/to/quarnex_soak INT|TERM
#
# A RUNNER (an emulator and its options, for a cross build) starts the soak.
set -uo pipefail

if [ $# -lt 2 ]; then
    echo "usage: interrupt_test.sh [RUNNER...] path/to/quarnex_soak INT|TERM" >&2
    exit 2
fi
soak=("${@:1:$#-1}")
signal="${!#}"
case "$signal" in
INT) want=130 ;;
TERM) want=143 ;;
*)
    echo "no such signal here: $signal" >&2
    exit 2
    ;;
esac
every=20 # frames between progress lines
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*"
    echo "  --- the end of its output:"
    tail -n 12 "$work/out" | sed 's/^/  /'
    exit 1
}

# Far more frames than it can play before the guard runs out; the guard passes
# the signal on to the soak. The first progress line comes within a second on
# an idle machine; one busy with other work, a sanitizer or an emulator may
# take many times that to start.
timeout -s KILL 90 "${soak[@]}" --seed 7 --frames 100000000 --report "$every" >"$work/out" 2>&1 &
pid=$!
for ((i = 0; i < 600; i++)); do
    grep -q '^  frame ' "$work/out" && break
    sleep 0.1
done
grep -q '^  frame ' "$work/out" || fail "no progress line within 60 s"
kill -s "$signal" "$pid"
wait "$pid"
status=$?

# A process killed by the signal would end with the same status, but silently.
[ "$status" -eq "$want" ] || fail "exit status $status, not $want"
last=$(grep -oE '^  frame [0-9]+:' "$work/out" | tail -n 1 | grep -oE '[0-9]+')
summary="^soak interrupted by SIG$signal: ([0-9]+) frames over 1 run\(s\) from seed 7, every frame held$"
line=$(grep -E "$summary" "$work/out") || fail "no summary line for SIG$signal"
frames=$(sed -E "s/$summary/\1/" <<<"$line")
# The last progress line came from the frame the run stopped after or from one
# of the frames just before it.
if [ "$frames" -lt "$last" ] || [ "$frames" -ge $((last + every)) ]; then
    fail "the summary counts $frames frames, the last progress line $last"
fi
grep -qE '^seed 7: highest wave [0-9]+, [0-9]+ games finished, [0-9]+ waves cleared \(interrupted\)$' \
    "$work/out" || fail "no line for seed 7 marked interrupted"
grep -qE '^  games finished [0-9]+ \([0-9]+ by invasion\), waves cleared [0-9]+, highest wave [0-9]+$' \
    "$work/out" || fail "no games line"
grep -qE 'soak passed|SOAK FAILURE' "$work/out" && fail "a passed or failed verdict besides the interruption"
echo "ok: SIG$signal ended the soak after frame $frames with status $status"
