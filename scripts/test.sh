#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once as a normal
# build and once under AddressSanitizer and UndefinedBehaviorSanitizer, both
# with warnings as errors; builds and checks the Debian package and that two
# builds of it are the same; builds the configuration a user builds, with GCC
# and with clang; fuzzes the game's frames briefly; then cross-builds for
# arm64, tests under qemu-user and checks that package too; cross-builds for
# Windows, tests under Wine and checks the zip and the installer; and builds
# the web page, tests under Node and plays its zip in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
# Each stage's time goes to the end of the output, where a CI log shows it.
begun=$SECONDS
stage_start=$SECONDS
stages=()
stage() {
  stages+=("$1 $((SECONDS - stage_start)) s")
  stage_start=$SECONDS
}
report() {
  stage "${1:-stopped}"
  printf 'test: %s\n' "${stages[@]}"
  echo "test: $((SECONDS - begun)) s in all"
}
trap 'report' EXIT

scripts/install-deps.sh test
jobs="$(nproc)"
stage "installed"

cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARNEX_WERROR=ON >/dev/null
cmake --build build/test -j"$jobs"
ctest --test-dir build/test --output-on-failure -j"$jobs"
stage "built and tested"
scripts/check-package.sh
scripts/check-reproducible.sh
stage "packaged, checked and rebuilt the same"

cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DQUARNEX_SANITIZE=ON \
  -DQUARNEX_WERROR=ON >/dev/null
cmake --build build/sanitize -j"$jobs"
ctest --test-dir build/sanitize --output-on-failure -j"$jobs"
stage "built and tested under the sanitizers"

# ---------------------------------------------------------------------------
# What a user builds: Release with every option at its default, so warnings are
# not errors; but the build must pass and say nothing, with either compiler at
# Release's optimisation, and pass every test.
for compiler in gcc:g++ clang:clang++; do
  dir="build/default-${compiler%%:*}"
  CXX="${compiler#*:}" cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$dir" -j"$jobs" 2>&1 | tee "$dir/build.log"
  if grep -q 'warning:' "$dir/build.log"; then
    # Start that build afresh next time: an incremental one would not
    # recompile the files that warned and would pass unseen.
    rm -rf "$dir"
    echo "test: the default build with ${compiler#*:} prints warnings" >&2
    exit 1
  fi
  ctest --test-dir "$dir" --output-on-failure -j"$jobs"
  stage "the default build with ${compiler#*:}"
done

# ---------------------------------------------------------------------------
# A short fuzzing run: clang and libFuzzer turn bytes into frames of events and
# held keys, under the sanitizers and the soak's checks. scripts/fuzz.sh runs it
# for longer.
scripts/fuzz.sh 30
stage "fuzzed"

# ---------------------------------------------------------------------------
# arm64 (Raspberry Pi 4 and 5, ARM laptops): cross-built, every test run under
# qemu-user (the soak for fewer frames), and its package checked like this one.
scripts/cross.sh arm64
stage "arm64"

# ---------------------------------------------------------------------------
# Windows (64-bit, 10 and later): cross-built with mingw-w64 against SDL built
# from Debian's sources, every test run under Wine, and the zip and the
# installer built and checked.
scripts/cross.sh windows
stage "windows"

# ---------------------------------------------------------------------------
# The web page: built with Emscripten against SDL built from Debian's sources,
# every portable test run under Node, and the page's zip served from a fresh
# folder and played in headless Chromium beside the Linux game's title.
scripts/cross.sh web
trap - EXIT
report "web"
