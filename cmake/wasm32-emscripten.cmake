# Building the page with Debian's Emscripten:
#   cmake -S . -B build/cross-web --toolchain cmake/wasm32-emscripten.cmake \
#         -DCMAKE_PREFIX_PATH="$(scripts/lib/web-libs.sh | tail -n1);$(scripts/lib/cross-gtest.sh web | tail -n1)"
# The SDL libraries are the ones scripts/lib/web-libs.sh builds from Debian's
# sources. Emscripten's own toolchain searches only its own system root, so
# the prefixes are roots to search as well, and first: that root holds a
# CMake package "SDL2" of its own that asks for Emscripten's downloadable
# port. Test programs run under Node.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
list(PREPEND CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH})
find_program(NODE_JS_EXECUTABLE NAMES nodejs node REQUIRED)
# Node 20 would load the .wasm with its own fetch(), which takes no file path.
set(CMAKE_CROSSCOMPILING_EMULATOR "${NODE_JS_EXECUTABLE};--no-experimental-fetch"
  CACHE STRING "Runs the programs built here" FORCE)
# Linking runs Emscripten's JavaScript optimizer under Node, which needs
# Debian's node-acorn; a Node from outside Debian does not look where Debian
# keeps its modules.
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
