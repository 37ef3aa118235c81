#!/usr/bin/env bash
# Installs whatever Debian packages the game needs that are missing.
#   install-deps.sh run            what building and playing needs
#   install-deps.sh test           that plus the test, benchmark and packaging tools
#   install-deps.sh cross-arm64    that plus building, testing and packaging for
#                                  arm64 on this machine: the cross compiler, the
#                                  arm64 libraries (Debian multiarch) and qemu
#   install-deps.sh cross-windows  test plus building, testing and packaging for
#                                  64-bit Windows: mingw-w64, Debian's source
#                                  packages' tools, Wine and NSIS
#   install-deps.sh cross-web      test plus building, testing and packaging the
#                                  page: Emscripten, Node, Debian's source
#                                  packages' tools and Chromium
set -euo pipefail
mode="${1:-run}"

run_packages=(
  g++ cmake make pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libfontconfig-dev
  fontconfig fonts-liberation fonts-dejavu-core
)
test_packages=(
  libgtest-dev libbenchmark-dev clang libclang-rt-14-dev valgrind
  desktop-file-utils appstream appstream-compose dpkg-dev file xvfb xdotool lintian
  librsvg2-bin python3 locales tzdata diffoscope-minimal
  x11-utils x11-apps weston libdecor-0-plugin-1-cairo imagemagick libxcb-damage0-dev
  dbus-daemon dbus-bin rtkit polkitd gnuplot-nox python3-xlib
)
# Multiarch wants both copies of a library at one version, so apt may upgrade
# some native ones on the way. libjack0 cannot be installed for two
# architectures at once; the jackd2 library can, and it satisfies what
# SDL2_mixer's MIDI support asks for on both. The Wayland checks run the arm64
# game, which loads the arm64 build of libdecor's plugin.
cross_arm64_packages=(
  g++-aarch64-linux-gnu qemu-user-static
  libsdl2-dev:arm64 libsdl2-mixer-dev:arm64 libsdl2-ttf-dev:arm64 libfontconfig-dev:arm64
  libgtest-dev:arm64 libjack-jackd2-dev libjack-jackd2-dev:arm64 libdecor-0-plugin-1-cairo:arm64
)
# The Windows libraries are built from Debian's source packages: apt-get
# source unpacks them with dpkg-source, which applies their patches itself
# (no quilt needed). The posix flavour of the compilers gives C++ std::thread.
# icoutils makes the executable's icon, zip the zip, nsis the installer;
# wine64 runs the tests; python3-xlib sends the game's window the close
# message a desktop sends.
cross_windows_packages=(
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  dpkg-dev xz-utils wine64 nsis icoutils zip unzip python3-xlib
)
# Emscripten brings its own prebuilt system libraries and Node, which runs
# the tests; Chromium (headless) plays and checks the page, driven by Python
# over its DevTools pipe, and so do Firefox ESR (over WebDriver BiDi) and
# WebKitGTK's MiniBrowser (through WebKitWebDriver), with a PulseAudio of the
# checks' own for their sound. The faces the page ships are
# fonts-liberation's, cut to the characters the game draws by fonttools'
# pyftsubset.
cross_web_packages=(
  emscripten nodejs dpkg-dev xz-utils zip unzip chromium
  firefox-esr webkit2gtk-driver pulseaudio fonttools
)

wanted=("${run_packages[@]}")
foreign=""
case "$mode" in
  run) ;;
  test) wanted+=("${test_packages[@]}") ;;
  cross-arm64)
    wanted+=("${test_packages[@]}" "${cross_arm64_packages[@]}")
    foreign=arm64
    ;;
  cross-windows) wanted+=("${test_packages[@]}" "${cross_windows_packages[@]}") ;;
  cross-web) wanted+=("${test_packages[@]}" "${cross_web_packages[@]}") ;;
  *)
    echo "usage: install-deps.sh [run|test|cross-arm64|cross-windows|cross-web]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
if [ -n "$foreign" ] && ! grep -qx "$foreign" <<<"$(dpkg --print-foreign-architectures)"; then
  echo "Adding the $foreign architecture to dpkg"
  $sudo dpkg --add-architecture "$foreign"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
  --no-install-recommends "${missing[@]}"
