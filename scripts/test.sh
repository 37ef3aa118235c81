#!/usr/bin/env bash
# The test command: installs what is missing (scripts/install-deps.sh test),
# then runs the stages named, in the order given, or with no name every stage
# but quick, as CI does (.ci/run), stopping at the first failure. Each stage's
# time and the total are printed at the end.
#
#   scripts/test.sh [STAGE...]
#   scripts/test.sh --help       the stages, with what each runs
set -euo pipefail
cd "$(dirname "$0")/.."

# The stages, in the order the whole command runs them. quick is the loop of a
# change, not a part of the whole run: plain runs its tests and the rest.
stage_list=(
  "quick    build/test and its fast tests, all but the short soak's long runs (ctest -LE long): a few minutes, for the loop of a change"
  "plain    build/test (RelWithDebInfo, warnings as errors) and every test in it"
  "package  the Debian package built and checked (scripts/check-debian-package.sh) and built twice the same (scripts/check-debian-reproducible.sh)"
  "sanitize build/sanitize (Debug at -O1, AddressSanitizer and UndefinedBehaviorSanitizer, warnings as errors) and every test in it"
  "default  what a user builds, Release with every option at its default, with GCC and with clang (build/default-gcc, build/default-clang): not one warning, every test"
  "fuzz     the game's frames fuzzed for 30 s (scripts/fuzz.sh 30)"
  "arm64    cross-built for arm64, every test under qemu-user, the arm64 package checked (scripts/cross.sh arm64)"
  "windows  cross-built for 64-bit Windows, every test under Wine, the zip and the installer checked (scripts/cross.sh windows)"
  "web      the page built with Emscripten, every portable test under Node, its zip played in headless Chromium, Firefox ESR and WebKitGTK's MiniBrowser (scripts/cross.sh web)"
)
stage_names=()
for entry in "${stage_list[@]}"; do stage_names+=("${entry%% *}"); done

usage() {
  echo "usage: scripts/test.sh [STAGE...]   no STAGE: every one but quick, in this order"
  local entry
  for entry in "${stage_list[@]}"; do
    printf '  %-9s%s\n' "${entry%% *}" "$(sed 's/^[^ ]* *//' <<<"$entry" | fold -s -w 68 |
      sed 's/ *$//; 2,$s/^/           /')"
  done
}
wanted=()
for name in "$@"; do
  case " ${stage_names[*]} " in
    *" $name "*) wanted+=("$name") ;;
    *)
      if [ "$name" = --help ] || [ "$name" = -h ]; then
        usage
        exit 0
      fi
      echo "test: no stage '$name'" >&2
      usage >&2
      exit 2
      ;;
  esac
done
[ ${#wanted[@]} -gt 0 ] || wanted=("${stage_names[@]:1}")
jobs="$(nproc)"

test_build() {
  cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARNEX_WERROR=ON >/dev/null
  cmake --build build/test -j"$jobs"
}
stage_quick() {
  test_build
  ctest --test-dir build/test --output-on-failure -j"$jobs" -LE long
}
stage_plain() {
  test_build
  ctest --test-dir build/test --output-on-failure -j"$jobs"
}
stage_package() {
  scripts/check-debian-package.sh
  scripts/check-debian-reproducible.sh
}
stage_sanitize() {
  cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DQUARNEX_SANITIZE=ON \
    -DQUARNEX_WERROR=ON >/dev/null
  cmake --build build/sanitize -j"$jobs"
  ctest --test-dir build/sanitize --output-on-failure -j"$jobs"
}
# Warnings are not errors here, as a user builds; but the build must pass and
# say nothing, with either compiler at Release's optimisation.
stage_default() {
  local compiler dir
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
  done
}
stage_fuzz() { scripts/fuzz.sh 30; }
stage_arm64() { scripts/cross.sh arm64; }
stage_windows() { scripts/cross.sh windows; }
stage_web() { scripts/cross.sh web; }

. scripts/lib/stages.sh
stages_start test
scripts/install-deps.sh test
stage installed
for name in "${wanted[@]}"; do
  "stage_$name"
  stage "$name"
done
