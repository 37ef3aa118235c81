#!/usr/bin/env bash
# Builds the Debian package into BUILD_DIR (default build/package), leaving
# exactly one .deb there, so that the same source gives the same bytes:
#   package-debian.sh [BUILD_DIR] [CMAKE_ARG...]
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

. scripts/lib/reproducible.sh
reproducible_epoch package-debian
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

reproducible_build_dir package-debian "$build" "source $src" "build $build" "compiler ${CXX:-}" \
  "cxxflags $cxxflags" "ldflags $ldflags" "$(cmake --version | head -n1)" "$@"
rm -rf "$build"/_CPack_Packages "$build"/*.deb
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUARNEX_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack >/dev/null)

debs=("$build"/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "package-debian: expected one .deb in $build" >&2
  exit 1
fi
echo "package-debian: ${debs[0]} (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH)"
