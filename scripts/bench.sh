#!/usr/bin/env bash
# Builds a release build with the benchmarks and runs them, each figure printed
# beside its target:
#  - headless, in-process (SDL's dummy drivers): the cost of a frame in each
#    scene, start-up, peak memory and the clock's pacing;
#  - from outside, the game as it ships under a real X server (Xvfb, started
#    here): launch to first frame, peak memory and threads, CPU per frame on
#    the title and while playing, and pacing at each present, beside the floor
#    (a program that only presents through the same window path), the game's
#    own work held against the floor's without SDL_ttf's rendering of its texts
#    and its launch without the start-up work every build does; then pacing
#    on X11 beside N processes that keep a core busy each (2 by default), the
#    game and the floor with their real-time priority and refused.
#
#   scripts/bench.sh [--help] [--no-headless] [--no-outside] [--options] [--baseline=REV]
#                    [--launches=N] [--title-seconds=S] [--play-seconds=S]
#                    [--windows] [--windows-rounds=N] [--web] [--busy=N]
#                    [--no-busy] [--intervals=FILE] [--option='LABEL;PROGRAM;ENV']
#                    [other arguments go to the headless benchmark]
#
# --options also measures SDL's OpenGL-backed window surface for the game and
# the floor on X11, and the game on Wayland with each of SDL's renderers; --baseline=REV (implies --options) builds the game as it was at a
# git revision and measures it on SDL's default path and on shared memory.
# The whole run takes about 3 minutes, 3 more with --baseline.
#
# --option='LABEL;PROGRAM;ENV' measures another build of the game (PROGRAM, with
# the variables ENV set) beside this one on X11, as the rows of --options are.
#
# --intervals=FILE writes every interval between presents while playing into
# FILE (emptied first), for scripts/plot-pacing.sh.
#
# Where the Windows build has been configured (build/cross-windows, by
# scripts/cross.sh windows), or with --windows, which configures it, its game
# is built and measured under Wine beside this one, both timed by the X server,
# in N rounds (3), about a minute and a half each.
#
# Where the page has been built (build/package-web, by scripts/cross.sh web),
# or with --web, which sets it up as the Windows build is (scripts/cross.sh
# web --configure-only) and builds it, the page is served from its unpacked zip and
# measured in headless Chromium after the Linux build (bench/page.py, about
# two minutes): its first frame, the game's time per frame inside it beside
# the Linux build's own time in a frame measured above, its pacing and its
# transfer; then the same under Chromium's CPU throttling at 4x and 6x, and
# its first frame over an emulated Fast 4G connection, served gzipped.
#
# Every target is printed beside its figure with its verdict ("ok" or
# "MISSED"), and all of them again at the end, under "Every target".
set -euo pipefail
cd "$(dirname "$0")/.."
case " $* " in
  *" --help "* | *" -h "*) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
esac
scripts/install-deps.sh test
# The machine is shared: at most 8 compile jobs.
jobs="$(nproc)"
[ "$jobs" -le 8 ] || jobs=8

headless=1
outside=1
options=0
baseline=""
windows=0
web=0
bench_args=()
outside_args=()
for arg in "$@"; do
  case "$arg" in
    --no-headless) headless=0 ;;
    --no-outside) outside=0 ;;
    --options) options=1 ;;
    --baseline=*) baseline="${arg#--baseline=}"; options=1 ;;
    --windows) windows=1 ;;
    --web) web=1 ;;
    --launches=* | --title-seconds=* | --play-seconds=* | --windows-rounds=* | --busy=* | --no-busy \
      | --option=*)
      outside_args+=("$arg") ;;
    --intervals=*)
      mkdir -p "$(dirname "${arg#--intervals=}")"
      : >"${arg#--intervals=}"
      outside_args+=("--intervals=$(realpath "${arg#--intervals=}")") ;;
    *) bench_args+=("$arg") ;;
  esac
done

cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DQUARNEX_BENCH=ON -DQUARNEX_TESTS=OFF >/dev/null
cmake --build build/bench -j"$jobs" \
  --target quarnex quarnex_bench quarnex_outside quarnex_floor quarnex_parts present_stamps \
  press_latency quarnex_pacing

stop_wine() { :; } # until the Windows build is measured below
# A display of our own, and a Wayland compositor in a window of it
# (scripts/lib/display.sh), their files in $work; Wine's server, when it runs,
# ends before the display it uses.
work="$(mktemp -d)"
. scripts/lib/display.sh
# Every program's output also goes to one log, whose verdicts are printed
# again at the end, each under its section and the header of its table.
all_log="$work/all.log"
logged() { "$@" | tee -a "$all_log"; }
every_target() {
  [ -s "$all_log" ] || return 0
  echo
  echo "== Every target"
  awk '/^== /{ section = $0; next }
       / (ok|MISSED)( \/ (ok|MISSED))* *$/{
         if (section != shown_section) { print section; shown_section = section }
         if (header != shown_header) { print header; shown_header = header }
         print; next }
       /targets met/{ print; next }
       /target/{ header = $0 }' "$all_log"
}
trap 'every_target; stop_wine; stop_servers; rm -rf "$work"' EXIT

if [ "$headless" = 1 ]; then
  logged echo "== Headless, in-process (dummy drivers)"
  logged build/bench/bench/quarnex_bench ${bench_args[@]+"${bench_args[@]}"}
fi
[ "$outside" = 1 ] || exit 0

if [ -n "$baseline" ]; then
  rev="$(git rev-parse --short "$baseline")"
  old="build/baseline-$rev"
  if [ ! -x "$old/build/quarnex" ]; then
    rm -rf "$old" && mkdir -p "$old/src"
    git archive "$rev" | tar -x -C "$old/src"
    cmake -S "$old/src" -B "$old/build" -DCMAKE_BUILD_TYPE=Release -DQUARNEX_TESTS=OFF >/dev/null
    cmake --build "$old/build" -j"$jobs" --target quarnex
  fi
fi

start_xvfb || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY="$display"
start_weston bench || { cat "$work/weston.log" >&2; echo "weston did not start" >&2; exit 1; }
runtime="$work/runtime"

bin=build/bench
game="$bin/quarnex"
floor="$bin/bench/quarnex_floor"
option_args=()
if [ "$options" = 1 ]; then
  gl="SDL_FRAMEBUFFER_ACCELERATION=1"
  option_args+=("--option=game, OpenGL window surface;$game;$gl")
  option_args+=("--option=floor, OpenGL window surface;$floor;$gl")
  # On Wayland the texture is the only surface; SDL draws it with whichever
  # renderer this names (OpenGL first when left to it).
  wl="-DISPLAY WAYLAND_DISPLAY=$runtime/bench"
  option_args+=("--option=game on Wayland, OpenGL texture;$game;$wl SDL_FRAMEBUFFER_ACCELERATION=opengl")
  option_args+=("--option=game on Wayland, OpenGL ES 2 texture;$game;$wl SDL_FRAMEBUFFER_ACCELERATION=opengles2")
  if [ -n "$baseline" ]; then
    option_args+=("--option=$rev (old clock), SDL's default path;$old/build/quarnex;")
    option_args+=("--option=$rev (old clock), shared memory;$old/build/quarnex;SDL_FRAMEBUFFER_ACCELERATION=0")
    option_args+=("--option=$rev (old clock), OpenGL window surface;$old/build/quarnex;$gl")
  fi
fi

win=build/cross-windows
windows_args=()
if [ "$windows" = 1 ] || [ -f "$win/CMakeCache.txt" ]; then
  [ -f "$win/CMakeCache.txt" ] || scripts/cross.sh windows --configure-only
  cmake --build "$win" -j"$jobs" --target quarnex
  # A prefix of the benchmark's own, made here on first use (about 20 s), with
  # Wine's services started on this display, so that every launch finds them.
  scripts/lib/wine-run.sh --prefix build/bench/wine wineboot </dev/null
  windows_args=(--windows-game="$win/bin/quarnex.exe" --wine-run=scripts/lib/wine-run.sh
    --wine-prefix=build/bench/wine)
  # Wine's server and services outlive the game: they end with the run,
  # before the display they use.
  stop_wine() {
    WINEPREFIX="$PWD/build/bench/wine" /usr/lib/wine/wineserver64 -k 2>/dev/null ||
      WINEPREFIX="$PWD/build/bench/wine" wineserver -k 2>/dev/null || true
  }
fi

logged echo "== From outside (Xvfb 1024x768x24, and weston in a window of it; SDL's dummy sound card)"
outside_log="$runtime/outside.log"
"$bin/bench/quarnex_outside" --game="$game" --floor="$floor" \
  --shim="$bin/bench/libpresent_stamps.so" \
  --wayland-display="$runtime/bench" --wayland-window="$compositor" \
  ${outside_args[@]+"${outside_args[@]}"} ${option_args[@]+"${option_args[@]}"} \
  ${windows_args[@]+"${windows_args[@]}"} | tee "$outside_log" | tee -a "$all_log"

echo
logged echo "== Inside the game's process on the same X server: each part of a frame"
logged "$bin/bench/quarnex_parts"

echo
logged echo "== From a press to the first frame that shows it, on an X server of its own"
# Debian's python3, whose is python3-xlib.
logged /usr/bin/python3 bench/press_latency.py "$game" "$bin/bench/libpress_latency.so"

if [ "$web" = 1 ] || [ -f build/package-web/CMakeCache.txt ]; then
  # Set up as the Windows build is (what it needs installed and its libraries
  # built once into the cache), then built as it ships: its zip.
  scripts/cross.sh web --configure-only >"$runtime/cross-web.log" 2>&1 ||
    { cat "$runtime/cross-web.log" >&2; exit 1; }
  scripts/package-web.sh build/package-web >"$runtime/package-web.log" 2>&1 ||
    { cat "$runtime/package-web.log" >&2; exit 1; }
  unzip -q build/package-web/quarnex-*-web.zip -d "$runtime/page"
  # The Linux game's own time in a frame on X11, from the first column of the
  # table above: what the page measures of its frames.
  linux_frame() {
    awk -v row="  time in a frame, $1 " 'index($0, row) == 1 {
      split(substr($0, length(row) + 1), cells, " "); print cells[1]; exit }' "$outside_log"
  }
  echo
  logged echo "== The page in headless Chromium, served on 127.0.0.1"
  logged python3 bench/page.py "$runtime"/page/quarnex-* --pacing="$bin/bench/quarnex_pacing" \
    --linux-title-ms="$(linux_frame title)" --linux-play-ms="$(linux_frame playing)"
  logged python3 bench/page_latency.py "$runtime"/page/quarnex-*
fi
