#!/usr/bin/env bash
# Valgrind's memcheck over scripted play: 5,000 frames of the soak player on the
# real game, then the real binary started, left on its title screen and closed
# by a quit request. Passes when memcheck finds no error and nothing is
# definitely lost. Slow (about 30 times slower than normal), so not part of
# scripts/test.sh.
#
#   scripts/memcheck.sh [FRAMES] [SEED]     default 5,000 frames, seed 1
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
frames="${1:-5000}"
seed="${2:-1}"

cmake -S . -B build/memcheck -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/memcheck -j"$(nproc)" --target quarnex_soak quarnex

valgrind=(valgrind --tool=memcheck --error-exitcode=99 --track-origins=yes
    --leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite
    --suppressions=tests/soak/memcheck.supp --num-callers=40)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

echo "memcheck: $frames frames of soak play from seed $seed"
"${valgrind[@]}" build/memcheck/tests/soak/quarnex_soak --seed "$seed" --frames "$frames"

echo "memcheck: the game binary, closed on its title screen by SIGTERM"
"${valgrind[@]}" build/memcheck/quarnex &
pid=$!
sleep 20
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
if [ "$status" -ne 0 ]; then
    echo "memcheck: the game ended with status $status"
    exit 1
fi
echo "memcheck: no errors, nothing definitely lost"
