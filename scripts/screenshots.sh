#!/usr/bin/env bash
# Renders the front page's pictures, docs/images/title.png and play.png, from
# the game's own frames (headless, fixed seed), with a build of the tests:
#
#   scripts/screenshots.sh [BUILD_DIR]    # build/test, the test command's, by default
#
# The test docs.pictures fails when the committed pictures are not what the
# code draws; this is the command that brings them up to date.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/test}"
scripts/install-deps.sh test
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARNEX_WERROR=ON >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target quarnex_screenshots
bash tests/screenshots/check.sh "$build/tests/screenshots/quarnex_screenshots" \
  "$build/tests/fonts/fonts.conf" docs/images --write
