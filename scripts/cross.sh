#!/usr/bin/env bash
# Cross-builds the game for another system on this Debian machine, runs its
# tests there through an emulator, and builds and checks its packages.
#
#   scripts/cross.sh arm64
#
# installs what is missing (scripts/install-deps.sh cross-arm64), builds and
# tests in build/cross-arm64 under qemu-user and leaves the package in
# build/package-arm64/quarnex_<version>_arm64.deb (scripts/check-package.sh
# arm64), then checks that two builds of it are byte-identical
# (scripts/check-reproducible.sh arm64). The short soak plays fewer frames
# under the emulator.
#
#   scripts/cross.sh windows
#
# installs what is missing (scripts/install-deps.sh cross-windows), builds
# SDL2, SDL2_mixer, SDL2_ttf and FreeType for 64-bit Windows from Debian's
# sources once per version (scripts/windows-libs.sh, kept in a cache outside
# build/) and GoogleTest likewise (scripts/cross-gtest.sh windows), builds and tests in build/cross-windows under Wine, and builds and
# checks the zip and the installer in build/package-windows
# (scripts/check-windows-package.sh), twice over to see them come out the same.
#
#   scripts/cross.sh web
#
# installs what is missing (scripts/install-deps.sh cross-web: Emscripten,
# Node, Chromium), builds SDL2, SDL2_mixer, SDL2_ttf and FreeType for
# WebAssembly from Debian's sources once per version (scripts/web-libs.sh)
# and GoogleTest likewise (scripts/cross-gtest.sh web), builds and tests in
# build/cross-web under Node, and builds the page's zip in build/package-web
# and checks it, served from a fresh folder, in headless Chromium beside the
# Linux game's title (scripts/check-web-package.sh), twice over to see it
# come out the same.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -ne 1 ]; then
  echo "usage: scripts/cross.sh arm64|windows|web" >&2
  exit 2
fi
jobs="$(nproc)"
stage_start=$SECONDS
stages=()
stage() {
  stages+=("$1 $((SECONDS - stage_start)) s")
  stage_start=$SECONDS
}

if [ "$1" = windows ]; then
  scripts/install-deps.sh cross-windows
  stage "installed"
  libs="$(scripts/windows-libs.sh | tail -n1)"
  gtest="$(scripts/cross-gtest.sh windows | tail -n1)"
  stage "libraries"
  build=build/cross-windows
  cmake -S . -B "$build" --toolchain cmake/x86_64-w64-mingw32.cmake \
    -DCMAKE_PREFIX_PATH="$libs;$gtest" -DCMAKE_BUILD_TYPE=Release -DQUARNEX_WERROR=ON >/dev/null
  cmake --build "$build" -j"$jobs"
  stage "built"
  ctest --test-dir "$build" --output-on-failure -j"$jobs"
  stage "tested under Wine"
  scripts/check-windows-package.sh
  stage "packaged, checked and rebuilt the same"
  echo "cross: windows ${stages[*]/%/,}" | sed 's/,$//'
  exit 0
fi

if [ "$1" = web ]; then
  scripts/install-deps.sh cross-web
  stage "installed"
  libs="$(scripts/web-libs.sh | tail -n1)"
  gtest="$(scripts/cross-gtest.sh web | tail -n1)"
  stage "libraries"
  build=build/cross-web
  cmake -S . -B "$build" --toolchain cmake/wasm32-emscripten.cmake \
    -DCMAKE_PREFIX_PATH="$libs;$gtest" -DCMAKE_BUILD_TYPE=Release -DQUARNEX_WERROR=ON >/dev/null
  cmake --build "$build" -j"$jobs"
  stage "built"
  ctest --test-dir "$build" --output-on-failure -j"$jobs"
  stage "tested under Node"
  # The Linux game whose title the page's must match: the test command's
  # own build, built here when this runs alone.
  cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARNEX_WERROR=ON >/dev/null
  cmake --build build/test -j"$jobs" --target quarnex
  scripts/check-web-package.sh build/test/quarnex
  stage "packaged, checked in Chromium and rebuilt the same"
  echo "cross: web ${stages[*]/%/,}" | sed 's/,$//'
  exit 0
fi

. scripts/arch.sh
arch_setup "$1"
if [ -z "$arch_cross" ]; then
  echo "cross: $arch is this machine's own architecture: scripts/test.sh and" \
    "scripts/check-package.sh build for it" >&2
  exit 2
fi
scripts/install-deps.sh "$arch_deps"
build="build/cross-$arch"

cmake -S . -B "$build" "${arch_cmake[@]}" -DCMAKE_BUILD_TYPE=Release -DQUARNEX_WERROR=ON >/dev/null
cmake --build "$build" -j"$jobs"
stage "built"
ctest --test-dir "$build" --output-on-failure -j"$jobs"
stage "tested under ${arch_runner[0]}"
scripts/check-package.sh "$arch"
scripts/check-reproducible.sh "$arch"
stage "packaged, checked and rebuilt the same"
echo "cross: $arch ${stages[*]/%/,}" | sed 's/,$//'
