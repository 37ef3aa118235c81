#!/usr/bin/env bash
# Builds the page's zip (scripts/package-web.sh, in build/package-web) and
# checks it as a player and a web host meet it:
#   - the zip holds exactly the expected files, with fixed dates and modes, and
#     names no path of this machine;
#   - unpacked into a fresh folder and served there by its own serve.py on
#     127.0.0.1, the page passes tests/web/check_page.py in headless Chromium
#     (the title's pixels against the Linux game LINUX_GAME, when given), and
#     the same play-through (tests/web/check_engine.py) in headless Firefox
#     ESR and in WebKitGTK's MiniBrowser;
#   - a second build, from a copy of the tree in another directory with
#     another umask, locale and time zone, gives the same zip byte for byte.
#
#   check-web-package.sh [LINUX_GAME]
#
# Each check prints "ok:" or "FAIL:"; the status is 1 if any failed. Sizes,
# raw and gzipped, are printed.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh cross-web
started=$SECONDS
linux_game="${1:-}"
game=()
# shellcheck source=tests/hostile/common.sh
. tests/hostile/common.sh
. scripts/lib/reproducible.sh
reproducible_epoch check-web-package

reproducible_package package-web build/package-web
zip="$build/$folder-web.zip"

# --- The zip's contents ---------------------------------------------------------
files=(README.txt index.html quarnex.data quarnex.js quarnex.wasm serve.py
    manifest.webmanifest icon-32.png apple-touch-icon.png icon-192.png icon-512.png
    licenses/SDL2/LICENSE.txt licenses/SDL2/copyright
    licenses/SDL2_mixer/LICENSE.txt licenses/SDL2_mixer/copyright
    licenses/SDL2_ttf/LICENSE.txt licenses/SDL2_ttf/copyright
    licenses/emscripten/copyright
    licenses/fonts-liberation/copyright
    licenses/freetype/FTL.TXT licenses/freetype/GPLv2.TXT licenses/freetype/LICENSE.TXT
    licenses/freetype/copyright
    licenses/quarnex/copyright)
dirs=(licenses licenses/SDL2 licenses/SDL2_mixer licenses/SDL2_ttf licenses/emscripten
    licenses/fonts-liberation licenses/freetype licenses/quarnex)
reproducible_zip_holds "$zip" "$folder"
: >"$work/out" >"$work/err"
unpacked="$work/unpacked"
unzip -q "$zip" -d "$unpacked"
page="$unpacked/$folder"
if grep -rlF -e "$PWD" -e "$HOME" -e /build/ "$page" >"$work/out"; then
    fail "files of the page name paths of this machine"
else
    ok "no file of the page names a path of this machine"
fi
: >"$work/out"

# What a browser transfers: every file the page loads, raw and gzipped.
raw=0
gzipped=0
for f in index.html quarnex.js quarnex.wasm quarnex.data; do
    size=$(stat -c %s "$page/$f")
    packed=$(gzip -9 -n -c "$page/$f" | wc -c)
    echo "  $f: $size bytes, $packed gzipped"
    raw=$((raw + size))
    gzipped=$((gzipped + packed))
done
echo "  the page's transfer: $raw bytes, $gzipped gzipped"

# --- The page, served from the unpacked zip ---------------------------------------
begun=$SECONDS
checks=(python3 tests/web/check_page.py "$page")
[ -n "$linux_game" ] && checks+=(--linux "$linux_game")
[ -n "${KEEP_WORK:-}" ] && checks+=(--keep "$work/shots")
"${checks[@]}" | tee "$work/page.log"
passed=$((passed + $(grep -c '^ok:' "$work/page.log")))
failed=$((failed + $(grep -c '^FAIL:' "$work/page.log")))
grep -q '^check-page: [0-9]* passed' "$work/page.log" || fail "tests/web/check_page.py did not finish"
echo "  (the page in headless Chromium: $((SECONDS - begun)) s)"

# --- The same play-through in Gecko and WebKit -------------------------------------
for engine in firefox webkit; do
  begun=$SECONDS
  checks=(python3 tests/web/check_engine.py "$page" --engine "$engine")
  [ -n "$linux_game" ] && checks+=(--linux "$linux_game")
  [ -n "${KEEP_WORK:-}" ] && checks+=(--keep "$work/shots-$engine")
  "${checks[@]}" 2>&1 | tee "$work/$engine.log"
  passed=$((passed + $(grep -c '^ok:' "$work/$engine.log")))
  failed=$((failed + $(grep -c '^FAIL:' "$work/$engine.log")))
  grep -q "^check-engine: $engine: " "$work/$engine.log" ||
    fail "tests/web/check_engine.py --engine $engine did not finish"
  echo "  (the page in $engine: $((SECONDS - begun)) s)"
done

# --- Reproducible ------------------------------------------------------------------
reproducible_second_build package-web "$zip"

echo "check-web-package: $passed passed, $failed failed ($((SECONDS - started)) s)"
[ "$failed" -eq 0 ]
