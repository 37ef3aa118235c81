# Sourced by the scripts that build for a Debian architecture: this machine's
# own, or arm64 cross-built here with its programs run under qemu-user.
#
#   arch_setup ARCH
#
# sets arch (ARCH), arch_cross (1 when cross-building, else empty), arch_deps
# (the install-deps.sh mode), arch_cmake (configure arguments), arch_runner
# (what runs its programs here, if anything), arch_elf (the machine as `file`
# names it) and arch_settle (seconds a started game needs before it runs), and
# exports DEB_HOST_ARCH for dpkg's tools when cross-building.

arch_setup() {
  arch="$1"
  local native
  native="$(dpkg --print-architecture)"
  case "$arch" in
    amd64) arch_elf="x86-64" ;;
    arm64) arch_elf="ARM aarch64" ;;
    *)
      echo "unknown architecture '$arch' (amd64 or arm64)" >&2
      return 1
      ;;
  esac
  arch_cross=""
  arch_deps=test
  arch_cmake=()
  arch_runner=()
  arch_settle=2
  [ "$arch" = "$native" ] && return 0

  case "$arch" in
    arm64)
      arch_deps=cross-arm64
      arch_cmake=(--toolchain cmake/aarch64-linux-gnu.cmake)
      arch_runner=(qemu-aarch64-static -L /)
      ;;
    *)
      echo "no cross build for $arch on $native" >&2
      return 1
      ;;
  esac
  arch_cross=1
  # The game starts several times slower under the emulator.
  arch_settle=5
  # dpkg-buildflags and dpkg-shlibdeps answer for the package's architecture.
  export DEB_HOST_ARCH="$arch"
}
