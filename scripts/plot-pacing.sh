#!/usr/bin/env bash
# Plots the frame intervals that the outside benchmark wrote (scripts/bench.sh
# --intervals=FILE) as time lines: the game and the floor, on X11, on the
# machine as it is and beside busy processes, with the frame thread's priority
# granted and refused. Needs gnuplot (scripts/install-deps.sh test).
#
#   scripts/plot-pacing.sh FILE [PNG]    # docs/images/pacing.png by default
#
# A whole run, measuring and plotting (about 3 minutes):
#   scripts/bench.sh --no-headless --intervals=build/bench/intervals.txt
#   scripts/plot-pacing.sh build/bench/intervals.txt
set -euo pipefail
cd "$(dirname "$0")/.."
file="${1:?usage: plot-pacing.sh FILE [PNG]}"
out="${2:-docs/images/pacing.png}"
scripts/install-deps.sh test

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# One file per series: the intervals of one program in one scene, numbered.
# The preload library's stamps where a program has both kinds.
series() {  # SCENE LABEL NAME
  awk -F'\t' -v scene="$1" -v label="$2" \
    '$1 == scene && $2 == "X11" && $3 == label && $4 == "preload" { print ++n, $5 }' \
    "$file" >"$work/$3"
  [ -s "$work/$3" ] || { echo "plot-pacing: no intervals for '$2' $1 in $file" >&2; exit 1; }
}
busy_scene="$(awk -F'\t' '$1 ~ /^beside / { print $1; exit }' "$file")"
[ -n "$busy_scene" ] || { echo "plot-pacing: no run beside busy processes in $file" >&2; exit 1; }
series "as it is" game game_idle
series "as it is" floor floor_idle
series "$busy_scene" game game_busy
series "$busy_scene" "game refused" game_busy_refused
series "$busy_scene" floor floor_busy
series "$busy_scene" "floor refused" floor_busy_refused

busy="${busy_scene#beside }"
gnuplot <<EOF
set terminal pngcairo size 1000,680 font "Liberation Sans,10"
set output "$out"
set multiplot layout 2,2 title "Intervals between presents while playing on X11; the band is 16.667 ms (60 FPS) +/- 0.5 ms"
set yrange [8:28]
set ytics 2
set ylabel "interval (ms)"
set xlabel "interval number"
set grid ytics lc rgb "#dddddd"
set key top right opaque box
set object 1 rect from graph 0, first 16.167 to graph 1, first 17.167 fc rgb "#b8e0b8" fs solid noborder behind
set title "the game, the machine as it is"
plot "$work/game_idle" with lines lc rgb "#1a7f1a" title "game"
set title "the floor (only presents), the machine as it is"
plot "$work/floor_idle" with lines lc rgb "#555555" title "floor"
set title "the game beside $busy processes that keep a core busy each"
plot "$work/game_busy_refused" with lines lc rgb "#d04040" title "real time refused", \\
     "$work/game_busy" with lines lc rgb "#1a7f1a" title "real time granted"
set title "the floor beside $busy processes that keep a core busy each"
plot "$work/floor_busy_refused" with lines lc rgb "#d04040" title "real time refused", \\
     "$work/floor_busy" with lines lc rgb "#555555" title "real time granted"
unset multiplot
EOF
echo "wrote $out"
