#!/usr/bin/env bash
# Runs a Windows program of the build under Wine, as the tests and ctest do:
#
#   scripts/lib/wine-run.sh --prefix DIR [--linger SECONDS] PROGRAM.exe [ARGS...]
#
# DIR is the Wine prefix (the Windows installation) to run in, made on first
# use: it gets the font folder a Windows machine has, the game's two families
# under their Windows file names and registry entries (the Liberation faces,
# their metric twins), so the font lookup finds them as it would there. Wine
# keeps listing the Linux system's fonts beside them, as it always does.
# --linger keeps the prefix's Wine server that long after its last program
# (Wine's own 3 s by default), for ctest's many programs in a row.
# Prints nothing of Wine's own; the program's status is the script's.
set -euo pipefail
usage() {
  echo "usage: scripts/lib/wine-run.sh --prefix DIR [--linger SECONDS] PROGRAM.exe [ARGS...]" >&2
  exit 2
}
[ $# -ge 3 ] && [ "$1" = --prefix ] || usage
export WINEPREFIX
WINEPREFIX="$(realpath -m "$2")"
shift 2
linger=3
if [ "$1" = --linger ]; then
  [ $# -ge 3 ] && [[ "$2" =~ ^[0-9]+$ ]] || usage
  linger="$2"
  shift 2
fi
# Mono and Gecko cannot be had here, and nothing of ours needs them.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEARCH=win64
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine="$(command -v wine64 || command -v wine)"
wineserver="${wine%/*}/wineserver64"
[ -x "$wineserver" ] || wineserver="$(command -v wineserver)"

liberation=/usr/share/fonts/truetype/liberation
windows_fonts=(
  "Courier New (TrueType)=cour.ttf=LiberationMono-Regular.ttf"
  "Courier New Bold (TrueType)=courbd.ttf=LiberationMono-Bold.ttf"
  "Arial (TrueType)=arial.ttf=LiberationSans-Regular.ttf"
  "Arial Bold (TrueType)=arialbd.ttf=LiberationSans-Bold.ttf"
)

make_prefix() {
  mkdir -p "$WINEPREFIX"
  "$wine" wineboot -i </dev/null >/dev/null 2>&1
  local fonts="$WINEPREFIX/drive_c/windows/Fonts" reg entry name file source
  mkdir -p "$fonts"
  reg="$(mktemp)"
  printf 'Windows Registry Editor Version 5.00\r\n\r\n' >"$reg"
  printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts]\r\n' >>"$reg"
  for entry in "${windows_fonts[@]}"; do
    IFS='=' read -r name file source <<<"$entry"
    cp "$liberation/$source" "$fonts/$file"
    printf '"%s"="%s"\r\n' "$name" "$file" >>"$reg"
  done
  cp "$reg" "$WINEPREFIX/drive_c/quarnex-fonts.reg"
  "$wine" regedit /S 'C:\quarnex-fonts.reg' </dev/null >/dev/null 2>&1
  rm -f "$reg" "$WINEPREFIX/drive_c/quarnex-fonts.reg"
  "$wineserver" -w
  touch "$WINEPREFIX/.quarnex-ready"
}

# Left to itself, the first program of a session starts Wine's server and
# services, which keep that program's output open for their whole life (ctest
# then counts it as that test's run). So the prefix gets a server of its own,
# started apart from any program with nothing of theirs open. (Wine's desktop
# process still ends a second after its last window and is started again by
# the next program that needs it, whose run then lasts as long as it does.)
start_server() {
  if "$wineserver" -p"$linger" </dev/null >/dev/null 2>&1; then
    "$wine" cmd /c exit </dev/null >/dev/null 2>&1
  fi
}

# ctest runs several programs at once: one makes the prefix and starts the
# server, the others wait. The lock's file stays shut to both.
mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
[ -e "$WINEPREFIX/.quarnex-ready" ] || make_prefix 9>&-
start_server 9>&-
exec 9>&-
exec "$wine" "$@"
