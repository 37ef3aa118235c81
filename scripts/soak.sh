#!/usr/bin/env bash
# The long soak: plays the real game headless with a seeded random player and
# checks the rules after every frame, one process per core, each on its own
# game object for its share of the frames (hundreds of games in a row).
#
#   scripts/soak.sh [FRAMES] [SEED]     default 5,000,000 frames, seed 1
#
# Prints frames simulated per second and the peak memory of each process, and
# exits non-zero at the first broken rule, with the seed and frame to replay it.
# Ctrl-C or SIGTERM is passed on to every process, which ends after its current
# frame with its summary so far; the script then exits 130 or 143.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
frames="${1:-5000000}"
seed="${2:-1}"
jobs="$(nproc)"

cmake -S . -B build/soak -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/soak -j"$jobs" --target quarnex_soak

share=$(((frames + jobs - 1) / jobs))
echo "soak: $frames frames in $jobs processes of $share, seeds $seed to $((seed + jobs - 1))"
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
started=$(date +%s.%N)
pids=()
collected=0
# Waits for the processes in turn and prints the output of each, its lines
# marked with its seed; called again from a trap, it goes on where it stopped.
collect() {
    local i
    while [ "$collected" -lt "${#pids[@]}" ]; do
        i=$collected
        if ! wait "${pids[$i]}"; then
            failed=1
        fi
        collected=$((i + 1))
        sed "s/^/[$((seed + i))] /" "$logs/$i.txt"
    done
}
interrupted() {
    trap '' INT TERM # the processes are told once; the summaries come next
    kill -s "$1" "${pids[@]}" 2>/dev/null || true
    collect
    echo "soak: interrupted by SIG$1"
    exit "$2"
}
trap 'interrupted INT 130' INT
trap 'interrupted TERM 143' TERM
failed=0
for ((i = 0; i < jobs; i++)); do
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy build/soak/tests/soak/quarnex_soak \
        --seed $((seed + i)) --frames "$share" --report 500000 >"$logs/$i.txt" 2>&1 &
    pids+=($!)
done
collect
trap - INT TERM
finished=$(date +%s.%N)
if [ "$failed" -ne 0 ]; then
    echo "soak: FAILED (see the failure above)"
    exit 1
fi
awk -v f=$((share * jobs)) -v a="$started" -v b="$finished" -v j="$jobs" 'BEGIN {
    printf "soak: %d frames in %.0f s: %.0f frames per second over %d processes\n",
           f, b - a, f / (b - a), j }'

