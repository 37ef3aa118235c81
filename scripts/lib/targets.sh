# The other systems the game is built for on this Debian machine, for the
# commands that build and test there (scripts/cross.sh, scripts/mutate.sh):
#
#   target_setup arm64|windows|web
#
# sets target_system (the name), target_deps (the scripts/install-deps.sh mode
# that installs what the build needs), target_runner (what runs its programs
# here) and target_cmake (the configure arguments: its toolchain file); fails
# on another name. After the install,
#
#   target_libraries
#
# adds to target_cmake the libraries the system has none of here, built once
# from Debian's sources into a cache (scripts/lib/windows-libs.sh and
# scripts/lib/web-libs.sh, GoogleTest by scripts/lib/cross-gtest.sh); arm64
# takes Debian's own arm64 packages (multiarch), which need nothing more.

target_setup() {
  target_system="$1"
  case "$target_system" in
    arm64)
      . scripts/lib/arch.sh
      arch_setup arm64 || return 1
      if [ -z "$arch_cross" ]; then
        echo "arm64 is this machine's own architecture: scripts/test.sh and" \
          "scripts/check-debian-package.sh build for it" >&2
        return 1
      fi
      target_deps="$arch_deps"
      target_runner="${arch_runner[0]}"
      target_cmake=("${arch_cmake[@]}")
      ;;
    windows)
      target_deps=cross-windows
      target_runner=Wine
      target_cmake=(--toolchain cmake/x86_64-w64-mingw32.cmake)
      ;;
    web)
      target_deps=cross-web
      target_runner=Node
      target_cmake=(--toolchain cmake/wasm32-emscripten.cmake)
      ;;
    *)
      echo "no such system: '$target_system' (arm64, windows or web)" >&2
      return 1
      ;;
  esac
}

target_libraries() {
  local libs gtest
  [ "$target_system" != arm64 ] || return 0
  libs="$("scripts/lib/$target_system-libs.sh" | tail -n1)"
  gtest="$(scripts/lib/cross-gtest.sh "$target_system" | tail -n1)"
  target_cmake+=(-DCMAKE_PREFIX_PATH="$libs;$gtest")
}
