#!/usr/bin/env bash
# Cross-builds the game for another Debian architecture on this machine, runs
# its tests under qemu-user, and builds and checks its Debian package.
#
#   scripts/cross.sh arm64
#
# installs what is missing (scripts/install-deps.sh cross-arm64), builds and
# tests in build/cross-arm64 and leaves the package in
# build/package-arm64/quarnex_<version>_arm64.deb (scripts/check-package.sh
# arm64), then checks that two builds of it are byte-identical
# (scripts/check-reproducible.sh arm64). The short soak plays fewer frames
# under the emulator.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -ne 1 ]; then
  echo "usage: scripts/cross.sh arm64" >&2
  exit 2
fi
. scripts/arch.sh
arch_setup "$1"
if [ -z "$arch_cross" ]; then
  echo "cross: $arch is this machine's own architecture: scripts/test.sh and" \
    "scripts/check-package.sh build for it" >&2
  exit 2
fi
scripts/install-deps.sh "$arch_deps"
jobs="$(nproc)"
build="build/cross-$arch"

start=$SECONDS
cmake -S . -B "$build" "${arch_cmake[@]}" -DCMAKE_BUILD_TYPE=Release -DQUARNEX_WERROR=ON >/dev/null
cmake --build "$build" -j"$jobs"
compiled=$SECONDS
ctest --test-dir "$build" --output-on-failure -j"$jobs"
tested=$SECONDS
scripts/check-package.sh "$arch"
scripts/check-reproducible.sh "$arch"
packaged=$SECONDS

echo "cross: $arch built in $((compiled - start)) s, tested under ${arch_runner[0]} in" \
  "$((tested - compiled)) s, packaged, checked and rebuilt the same in $((packaged - tested)) s"
