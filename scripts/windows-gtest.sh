#!/usr/bin/env bash
# Builds GoogleTest for 64-bit Windows with Debian's mingw-w64 compilers, from
# the source Debian ships in libgtest-dev (/usr/src/googletest, the version the
# Linux tests use), into a cache beside scripts/windows-libs.sh's, for the
# Windows build of the tests:
#
#   prefix=$(scripts/windows-gtest.sh | tail -n1)
#
# The last line on stdout is the prefix; progress goes to stderr. An entry
# exists per GoogleTest version and hash of this script and the compiler.
set -euo pipefail
cd "$(dirname "$0")/.."
say() { echo "windows-gtest: $*" >&2; }

scripts/install-deps.sh cross-windows >&2
version="$(dpkg-query -W -f='${Version}' "libgtest-dev:$(dpkg --print-architecture)")"
recipe="$( (
  cat scripts/windows-gtest.sh
  dpkg-query -W -f='${Package} ${Version}\n' g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
) | sha256sum | cut -c1-10)"
cache_root="${QUARNEX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quarnex}/windows-x64"
prefix="$cache_root/googletest-${version//:/_}_$recipe"
if [ -d "$prefix" ]; then
  say "cached: $prefix"
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache_root"
exec 9>"$cache_root/.gtest-lock"
flock 9
if [ ! -d "$prefix" ]; then
  started=$SECONDS
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  cmake -S /usr/src/googletest -B "$work/build" --toolchain "$PWD/cmake/x86_64-w64-mingw32.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON \
    -DCMAKE_INSTALL_PREFIX="$work/prefix" >&2
  cmake --build "$work/build" -j"$(nproc)" >&2
  cmake --install "$work/build" >&2
  # Into place only when complete.
  mv "$work/prefix" "$prefix"
  say "built GoogleTest $version in $((SECONDS - started)) s: $prefix"
fi
echo "$prefix"
