#!/usr/bin/env bash
# Cross-builds the game for another system on this Debian machine, runs every
# test there through what runs its programs here, and builds and checks its
# packages:
#
#   scripts/cross.sh arm64|windows|web [--configure-only]
#
# installs what is missing (scripts/install-deps.sh cross-SYSTEM), builds the
# libraries the system has none of here from Debian's sources, once per
# version, into a cache outside build/ (scripts/lib/targets.sh says which),
# builds and tests in build/cross-SYSTEM, then:
#   arm64    tests under qemu-user (the short soak for fewer frames), and
#            builds and checks build/package-arm64/quarnex_<version>_arm64.deb
#            (scripts/check-debian-package.sh arm64) and that two builds of it
#            are the same (scripts/check-debian-reproducible.sh arm64);
#   windows  tests under Wine, and builds and checks the zip and the installer
#            in build/package-windows (scripts/check-windows-package.sh),
#            twice over to see them come out the same;
#   web      tests under Node, and builds the page's zip in build/package-web
#            and checks it, served from a fresh folder, in headless Chromium
#            beside the Linux game's title and in Firefox ESR and WebKitGTK's
#            MiniBrowser (scripts/check-web-package.sh), twice over to see it
#            come out the same.
# Each stage's time is printed at the end. With --configure-only it stops once
# build/cross-SYSTEM is configured (what scripts/bench.sh builds its game in).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/targets.sh
configure_only=0
[ "${2-}" = --configure-only ] && configure_only=1
if [ $# -lt 1 ] || [ $# -gt $((1 + configure_only)) ] || ! target_setup "$1"; then
  echo "usage: scripts/cross.sh arm64|windows|web [--configure-only]" >&2
  exit 2
fi
jobs="$(nproc)"

package_arm64() {
  scripts/check-debian-package.sh arm64
  scripts/check-debian-reproducible.sh arm64
}
package_windows() { scripts/check-windows-package.sh; }
package_web() {
  # The Linux game whose title the page's must match: the test command's
  # own build, built here when this runs alone.
  cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARNEX_WERROR=ON >/dev/null
  cmake --build build/test -j"$jobs" --target quarnex
  scripts/check-web-package.sh build/test/quarnex
}

. scripts/lib/stages.sh
stages_start "cross $target_system"
scripts/install-deps.sh "$target_deps"
stage installed
target_libraries
stage libraries
build="build/cross-$target_system"
cmake -S . -B "$build" "${target_cmake[@]}" -DCMAKE_BUILD_TYPE=Release -DQUARNEX_WERROR=ON >/dev/null
[ "$configure_only" = 0 ] || exit 0
cmake --build "$build" -j"$jobs"
stage built
ctest --test-dir "$build" --output-on-failure -j"$jobs"
stage "tested under $target_runner"
"package_$target_system"
stage "packaged, checked and rebuilt the same"
