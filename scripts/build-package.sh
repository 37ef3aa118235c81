#!/usr/bin/env bash
# Builds the Debian package into BUILD_DIR (default build/package), leaving
# exactly one .deb there, so that the same source gives the same bytes:
#   build-package.sh [BUILD_DIR] [CMAKE_ARG...]
# CMAKE_ARGs go to the configure step (another architecture's toolchain file,
# say); DEB_HOST_ARCH in the environment picks dpkg-buildflags' flags for it.
# Every date in the package is SOURCE_DATE_EPOCH: when it is not set, the date
# of the latest entry in data/changelog, so a tarball without history gives
# the same package as the repository.
set -euo pipefail
cd "$(dirname "$0")/.."
src="$(pwd -P)"
build="${1:-build/package}"
shift $(($# > 0 ? 1 : 0))

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH="$(dpkg-parsechangelog -l data/changelog -STimestamp)"
fi
case "$SOURCE_DATE_EPOCH" in
  '' | *[!0-9]*)
    echo "build-package: SOURCE_DATE_EPOCH '$SOURCE_DATE_EPOCH' is not a count of seconds" >&2
    exit 1
    ;;
esac
export SOURCE_DATE_EPOCH
# CPack takes the modes of the directories it stages and of the archive
# members it writes from the umask; install() sets the files' own modes.
umask 022

mkdir -p "$build"
build="$(cd "$build" && pwd -P)"

# Debian's build flags, hardening included (stack protector, fortified libc
# calls, read-only relocations bound at load); the optimisation is Release's,
# and no debug info, which stripping would throw away anyway. Paths compiled in
# (__FILE__, debug info) name the source and build directories as . and build,
# whatever they are called on this machine; the later map wins for a build
# directory inside the source tree.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP="-g -O2"
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
cxxflags+=" -ffile-prefix-map=$src=. -ffile-prefix-map=$build=build"
ldflags="$(dpkg-buildflags --get LDFLAGS)"

# The build directory is kept, objects and all, only when this script last
# configured it for this tree and this directory with the same compiler, flags
# and arguments; anything else (a copy, a moved checkout, another toolchain, a
# directory configured by hand) would carry its paths or compiler in, so it
# starts afresh. The cache itself never survives: no option left there by an
# earlier configure reaches the package.
config="$(printf '%s\n' "source $src" "build $build" "compiler ${CXX:-}" \
  "cxxflags $cxxflags" "ldflags $ldflags" "$(cmake --version | head -n1)" "$@")"
stamp="$build/build-package.config"
if [ -e "$build/CMakeCache.txt" ] && [ "$(cat "$stamp" 2>/dev/null)" != "$config" ]; then
  echo "build-package: $build was configured otherwise; starting it afresh"
  find "$build" -mindepth 1 -delete
fi
rm -rf "$build"/CMakeCache.txt "$build"/_CPack_Packages "$build"/*.deb
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUARNEX_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" "$@" >/dev/null
echo "$config" >"$stamp"
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack >/dev/null)

debs=("$build"/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "build-package: expected one .deb in $build" >&2
  exit 1
fi
echo "build-package: ${debs[0]} (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH)"
