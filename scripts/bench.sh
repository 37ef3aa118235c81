#!/usr/bin/env bash
# Builds a release build with the benchmarks and runs them: the cost of a
# frame in each scene, start-up, peak memory and frame pacing, each figure
# printed beside its target. Arguments go to the benchmark, for example
#   scripts/bench.sh --benchmark_filter=Busy --no-probes
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
jobs="$(nproc)"

cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DQUARNEX_BENCH=ON -DQUARNEX_TESTS=OFF >/dev/null
cmake --build build/bench -j"$jobs"
exec build/bench/bench/quarnex_bench "$@"
