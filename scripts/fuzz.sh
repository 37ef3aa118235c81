#!/usr/bin/env bash
# Builds the libFuzzer target with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs it: input bytes become frames of
# events and held keys for a fresh game, checked after every frame.
#
#   scripts/fuzz.sh [SECONDS] [extra libFuzzer options...]    default 600 s
#
# The corpus grows in build/fuzz/corpus; a failing input is saved in
# build/fuzz/artifacts and can be replayed with
#   build/fuzz/tests/soak/quarnex_fuzz build/fuzz/artifacts/crash-...
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
seconds="${1:-600}"
shift || true

CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUARNEX_SANITIZE=ON -DQUARNEX_FUZZ=ON >/dev/null
cmake --build build/fuzz -j"$(nproc)" --target quarnex_fuzz

corpus=build/fuzz/corpus
mkdir -p "$corpus" build/fuzz/artifacts
# Starting points (see tests/soak/fuzz_game.cpp for the layout): Space on the
# title, then play: arrows held over idle stretches and shots in between.
printf '\x01\x04\x0d\xa2\x40\x04\x0d\xa1\x60\x04\x0d\xe0\xff' >"$corpus/seed-play"
printf '\x02\x04\x0d\x80\x0d\x0f\xe0\xff\xe0\xff\x1c\x05\x09\x0d\x11\x15\x19\x1f' \
    >"$corpus/seed-flood"

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
build/fuzz/tests/soak/quarnex_fuzz -max_total_time="$seconds" -max_len=512 \
    -rss_limit_mb=4096 -timeout=120 -print_final_stats=1 \
    -artifact_prefix=build/fuzz/artifacts/ "$@" "$corpus"
