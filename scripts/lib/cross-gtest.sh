#!/usr/bin/env bash
# Builds GoogleTest for another system, from the source Debian ships in
# libgtest-dev (/usr/src/googletest, the version the Linux tests use), into a
# cache beside that system's libraries (windows-libs.sh and web-libs.sh beside
# this file), for that system's build of the tests:
#
#   prefix=$(scripts/lib/cross-gtest.sh windows|web | tail -n1)
#
# windows: 64-bit Windows with Debian's mingw-w64 compilers; web: WebAssembly
# with Debian's Emscripten, with C++ exceptions as the game is built and no
# threads, as SDL there has none. The last line on stdout is the prefix;
# progress goes to stderr. An entry exists per GoogleTest version and hash of
# this script and the compiler's packages.
set -euo pipefail
cd "$(dirname "$0")/../.."
system="${1:-}"
say() { echo "cross-gtest: $*" >&2; }
case "$system" in
  windows)
    cache=windows-x64
    compiler=(g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev)
    cmake_args=(--toolchain "$PWD/cmake/x86_64-w64-mingw32.cmake")
    ;;
  web)
    cache=web
    compiler=(emscripten binaryen llvm-14 clang-14)
    cmake_args=(--toolchain /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
      -DCMAKE_CXX_FLAGS=-fexceptions -Dgtest_disable_pthreads=ON)
    ;;
  *)
    echo "usage: scripts/lib/cross-gtest.sh windows|web" >&2
    exit 2
    ;;
esac

scripts/install-deps.sh "cross-$system" >&2
version="$(dpkg-query -W -f='${Version}' "libgtest-dev:$(dpkg --print-architecture)")"
recipe="$( (
  cat scripts/lib/cross-gtest.sh
  dpkg-query -W -f='${Package} ${Version}\n' "${compiler[@]}"
) | sha256sum | cut -c1-10)"
cache_root="${QUARNEX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quarnex}/$cache"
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
  cmake -S /usr/src/googletest -B "$work/build" "${cmake_args[@]}" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON \
    -DCMAKE_INSTALL_PREFIX="$work/prefix" >&2
  cmake --build "$work/build" -j"$(nproc)" >&2
  cmake --install "$work/build" >&2
  # Into place only when complete.
  mv "$work/prefix" "$prefix"
  say "built GoogleTest $version for $system in $((SECONDS - started)) s: $prefix"
fi
echo "$prefix"
