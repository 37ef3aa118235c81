#!/usr/bin/env bash
# Builds the Windows game (Release, cross-built with mingw-w64 against the
# libraries of scripts/lib/windows-libs.sh) and both of its packages into
# BUILD_DIR (default build/package-windows):
#   package-windows.sh [BUILD_DIR]
# leaves there
#   quarnex-<version>-windows-x64.zip  the folder quarnex-<version>/: unzip
#                                      anywhere, double-click quarnex.exe
#   quarnex-<version>-setup-x64.exe    the NSIS installer of the same files
#                                      (data/windows/quarnex.nsi)
# The same source gives the same bytes, as with the Debian package: every date
# is SOURCE_DATE_EPOCH (by default the latest entry of data/changelog), modes
# and order are fixed, and no path of this machine is compiled in.
set -euo pipefail
cd "$(dirname "$0")/.."
src="$(pwd -P)"
build="${1:-build/package-windows}"
. scripts/lib/reproducible.sh
reproducible_epoch package-windows
umask 022

mkdir -p "$build"
build="$(cd "$build" && pwd -P)"
libs="$(scripts/lib/windows-libs.sh | tail -n1)"
libs="$(cd "$libs" && pwd -P)"

# Paths compiled in (__FILE__ in the game and in SDL's headers) name the
# source, build and library directories as ., build and windows-libs.
cxxflags="-ffile-prefix-map=$src=. -ffile-prefix-map=$build=build -ffile-prefix-map=$libs=windows-libs"
reproducible_build_dir package-windows "$build" "source $src" "build $build" "libs $libs" \
  "compiler $(x86_64-w64-mingw32-g++-posix --version | head -n1)" "cxxflags $cxxflags" \
  "$(cmake --version | head -n1)" "$(makensis -VERSION)"
cmake -S . -B "$build" --toolchain cmake/x86_64-w64-mingw32.cmake -DCMAKE_PREFIX_PATH="$libs" \
  -DCMAKE_BUILD_TYPE=Release -DQUARNEX_TESTS=OFF -DCMAKE_CXX_FLAGS="$cxxflags" >/dev/null
cmake --build "$build" -j"$(nproc)"

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
folder="quarnex-$version"
zip="quarnex-$version-windows-x64.zip"
setup="quarnex-$version-setup-x64.exe"
out="$build/out"
rm -rf "$out" "$build/$zip" "$build/$setup"
mkdir -p "$out"
cmake --install "$build" --prefix "$out/$folder" --strip >/dev/null
# The installer keeps each file's date, and the zip is given the same one.
find "$out" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

scripts/lib/windows-package.py zip "$out/$folder" "$SOURCE_DATE_EPOCH" "$build/$zip"
scripts/lib/windows-package.py nsis "$out/$folder" "$out/folder.nsh"
# makensis runs in $out, so the script names only relative paths.
(cd "$out" && makensis -V2 -NOCD -DVERSION="$version" \
  -DFOLDER_NSH=folder.nsh -DICON="$build/windows/quarnex.ico" -DOUTFILE="$build/$setup" \
  "$src/data/windows/quarnex.nsi") >/dev/null
echo "package-windows: $build/$zip"
echo "package-windows: $build/$setup (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH)"
