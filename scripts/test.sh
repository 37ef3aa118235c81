#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once as a normal
# build and once under AddressSanitizer and UndefinedBehaviorSanitizer; then
# fuzzes the game's frames briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
jobs="$(nproc)"

cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/test -j"$jobs"
ctest --test-dir build/test --output-on-failure -j"$jobs"
scripts/check-package.sh

cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DQUARNEX_SANITIZE=ON >/dev/null
cmake --build build/sanitize -j"$jobs"
ctest --test-dir build/sanitize --output-on-failure -j"$jobs"

# ---------------------------------------------------------------------------
# A short fuzzing run: clang and libFuzzer turn bytes into frames of events and
# held keys, under the sanitizers and the soak's checks. scripts/fuzz.sh runs it
# for longer.
scripts/fuzz.sh 30
