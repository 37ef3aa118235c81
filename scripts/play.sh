#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DQUARNEX_TESTS=OFF >/dev/null
cmake --build build/release -j"$(nproc)" --target quarnex
exec build/release/quarnex
