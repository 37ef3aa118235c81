#!/usr/bin/env bash
# Installs whatever Debian packages the game needs that are missing.
#   install-deps.sh run    what building and playing needs
#   install-deps.sh test   that plus the test, benchmark and packaging tools
set -euo pipefail

run_packages=(
  g++ cmake make pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libfontconfig-dev
  fontconfig fonts-liberation fonts-dejavu-core
)
test_packages=(
  libgtest-dev libbenchmark-dev clang libclang-rt-14-dev valgrind
  desktop-file-utils appstream appstream-compose dpkg-dev file xvfb xdotool lintian
  librsvg2-bin python3 locales tzdata diffoscope-minimal
  x11-utils weston libdecor-0-plugin-1-cairo imagemagick
)

wanted=("${run_packages[@]}")
if [ "${1:-run}" = "test" ]; then
  wanted+=("${test_packages[@]}")
fi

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
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
