#!/usr/bin/env bash
# Builds the libraries the game links in the browser (SDL2, SDL2_mixer,
# SDL2_ttf and FreeType) for WebAssembly with Debian's Emscripten, from
# Debian's own source packages with Debian's patches, at the versions the
# Linux build here uses, as static libraries in a cache outside the work tree:
#
#   prefix=$(scripts/lib/web-libs.sh | tail -n1)
#
# The last line on stdout is the prefix; progress goes to stderr. The prefix is
#   ${QUARNEX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quarnex}/web/<key>
# (cross-libs.sh beside this file says how the key is made and the sources
# fetched).
# It holds include/, lib/*.a, lib/cmake/ and share/licenses/<library>/ with
# each library's licence texts and Debian's copyright file. SDL is built
# without threads: the page needs none, and threads in the browser would need
# a server sending cross-origin isolation headers.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/lib/cross-libs.sh

scripts/install-deps.sh cross-web >&2

# The recipe is these scripts and Emscripten's packages, whose updates change
# the code too.
recipe="$( (
  cat scripts/lib/web-libs.sh scripts/lib/cross-libs.sh
  dpkg-query -W -f='${Package} ${Version}\n' emscripten binaryen llvm-14 lld-14 clang-14
) | sha256sum | cut -c1-10)"
libs_start web-libs web "$recipe"

# Emscripten's own toolchain, which searches only its own sysroot, told to
# look in the staged prefix too. No build path in a library (the sources and
# the staged headers read as ".").
cat >"$work/toolchain.cmake" <<TOOLCHAIN
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
list(APPEND CMAKE_FIND_ROOT_PATH $root)
set(CMAKE_C_FLAGS_INIT "-ffile-prefix-map=$work=. -ffile-prefix-map=$root=.")
TOOLCHAIN

# Only the FreeType modules the page's two TrueType faces need: the TrueType
# driver (its hinting included), the SFNT tables and the smooth renderer.
# FreeType's own ftmodule.h lists every module, and each one listed is linked.
cat >"$ft_dir/include/freetype/config/ftmodule.h" <<'MODULES'
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
MODULES

# SDL's browser gamepad driver keeps, as a pad arrives, the buttons and the
# stick as they are then and reports only later changes; but a browser shows
# a pad to the page only once a button on it is pressed, so that press, the
# one that starts the game, would never arrive. The pad starts from rest
# instead, and its first reading after it is opened reports what it holds.
pad_driver="$sdl_dir/src/joystick/emscripten/SDL_sysjoystick.c"
for from in 'item->timestamp = gamepadEvent->timestamp;' \
  'item->axis[i] = gamepadEvent->axis[i];' \
  'item->analogButton[i] = gamepadEvent->analogButton[i];' \
  'item->digitalButton[i] = gamepadEvent->digitalButton[i];'; do
  [ "$(grep -cF "$from" "$pad_driver")" = 1 ] || libs_fail "no '$from' in $pad_driver"
  FROM="$from" perl -pi -e 's/\Q$ENV{FROM}\E/(split(" = ", $ENV{FROM}))[0] . " = 0;"/e' "$pad_driver"
done

# Built for size (the page's bytes are what a player waits for), and without
# the parts of SDL the page never asks for: haptics, sensors,
# power, the 2D renderer (the page draws its frames itself), locales,
# opening URLs and files' paths. SDL's own character conversion in place of
# the C library's iconv (its header taken as missing), whose tables for
# every charset would be the largest data in the program. Game controllers
# stay: the browser's gamepads, and the virtual pad the tests under Node
# plug in, which SDL builds only beside its HIDAPI layer (without HIDAPI's
# own pad drivers, which a browser has no devices for). Each setting is one
# library's; CMake says the others ignore it.
libs_build_all "$work/toolchain.cmake" -DBUILD_SHARED_LIBS=OFF \
  -DCMAKE_C_FLAGS_RELEASE="-Oz -DNDEBUG" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON \
  -DSDL_JOYSTICK=ON -DSDL_HIDAPI=ON -DSDL_HIDAPI_JOYSTICK=OFF -DSDL_VIRTUAL_JOYSTICK=ON \
  -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
  -DSDL_RENDER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_FILESYSTEM=OFF \
  -DHAVE_ICONV=0 -DHAVE_ICONV_H=0 -DHAVE_LIBICONV=0
libs_finish
