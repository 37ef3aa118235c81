#!/usr/bin/env bash
# Builds the libraries the game links on Windows (SDL2, SDL2_mixer, SDL2_ttf
# and FreeType) for 64-bit Windows with Debian's mingw-w64 compilers, from
# Debian's own source packages with Debian's patches, at the versions the
# Linux build here uses, and keeps them in a cache outside the work tree:
#
#   prefix=$(scripts/lib/windows-libs.sh | tail -n1)
#
# The last line on stdout is the prefix; progress goes to stderr. The prefix is
#   ${QUARNEX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quarnex}/windows-x64/<key>
# (cross-libs.sh beside this file says how the key is made and the sources
# fetched).
# It holds bin/*.dll, include/, lib/*.dll.a, lib/libSDL2main.a,
# lib/pkgconfig/*.pc, lib/cmake/ and share/licenses/<library>/ with each
# library's licence texts and Debian's copyright file.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/lib/cross-libs.sh

scripts/install-deps.sh cross-windows >&2

target=x86_64-w64-mingw32

# The recipe is these scripts and the cross toolchain's packages, whose
# updates change the code too.
recipe="$( (
  cat scripts/lib/windows-libs.sh scripts/lib/cross-libs.sh
  dpkg-query -W -f='${Package} ${Version}\n' gcc-mingw-w64-x86-64-posix \
    binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
) | sha256sum | cut -c1-10)"
libs_start windows-libs windows-x64 "$recipe"

# No build path in a DLL (the sources and the staged headers read as "."), no
# PE link timestamp, and libgcc linked in so that the DLLs import nothing but
# Windows' own DLLs (msvcrt among them) and each other. Libraries, headers and
# CMake packages come only from mingw-w64's tree and from what was staged.
cat >"$work/toolchain.cmake" <<TOOLCHAIN
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $target-gcc-posix)
set(CMAKE_CXX_COMPILER $target-g++-posix)
set(CMAKE_RC_COMPILER $target-windres)
find_program(CMAKE_STRIP NAMES $target-strip REQUIRED)
set(CMAKE_C_FLAGS_INIT "-ffile-prefix-map=$work=. -ffile-prefix-map=$root=.")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -Wl,--no-insert-timestamp")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc -Wl,--no-insert-timestamp")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -Wl,--no-insert-timestamp")
set(CMAKE_FIND_ROOT_PATH /usr/$target $root)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TOOLCHAIN

# DLLs; libSDL2main.a stays, as a Windows GUI program starts through it.
libs_build_all "$work/toolchain.cmake" -DBUILD_SHARED_LIBS=ON \
  -DSDL_SHARED=ON -DSDL_STATIC=OFF
libs_finish
