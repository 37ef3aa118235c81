#!/usr/bin/env bash
# Builds the libraries the game links on Windows (SDL2, SDL2_mixer, SDL2_ttf
# and FreeType) for 64-bit Windows with Debian's mingw-w64 compilers, from
# Debian's own source packages with Debian's patches, at the versions the
# Linux build here uses, and keeps them in a cache outside the work tree:
#
#   prefix=$(scripts/windows-libs.sh | tail -n1)
#
# The last line on stdout is the prefix; progress goes to stderr. The prefix is
#   ${QUARNEX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quarnex}/windows-x64/<key>
# where <key> names the four source versions and a short hash of this script
# and of the compiler, so a new version, recipe or compiler builds a new entry
# and an existing one is only printed. It holds bin/*.dll, include/,
# lib/*.dll.a, lib/libSDL2main.a, lib/pkgconfig/*.pc, lib/cmake/ and
# share/licenses/<library>/ with each library's licence texts and Debian's
# copyright file.
#
# The sources come through apt-get source with a private source list and lists
# folder under build/windows-libs/apt: the deb-src twins of the Debian entries
# the machine's apt is configured with, so the machine's own apt setup is left
# as it was and no mirror is named here.
set -euo pipefail
cd "$(dirname "$0")/.."
script="$PWD/scripts/windows-libs.sh"
say() { echo "windows-libs: $*" >&2; }
fail() {
  say "$*"
  exit 1
}

scripts/install-deps.sh cross-windows >&2

target=x86_64-w64-mingw32
cc="$target-gcc-posix"
cxx="$target-g++-posix"
jobs=2

# The source package and version of each library, as the Linux build has it.
host_arch="$(dpkg --print-architecture)"
source_of() {
  dpkg-query -W -f='${source:Package} ${source:Version}\n' "$1:$host_arch"
}
read -r sdl_src sdl_ver < <(source_of libsdl2-dev)
read -r mixer_src mixer_ver < <(source_of libsdl2-mixer-dev)
read -r ttf_src ttf_ver < <(source_of libsdl2-ttf-dev)
read -r ft_src ft_ver < <(source_of libfreetype6)

# The recipe is this script and the cross toolchain's packages, whose updates
# change the code too.
recipe="$( (
  cat "$script"
  dpkg-query -W -f='${Package} ${Version}\n' gcc-mingw-w64-x86-64-posix \
    binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
) | sha256sum | cut -c1-10)"
key="sdl2-${sdl_ver}_mixer-${mixer_ver}_ttf-${ttf_ver}_freetype-${ft_ver}_${recipe}"
key="${key//:/_}"
cache_root="${QUARNEX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quarnex}/windows-x64"
prefix="$cache_root/$key"

if [ -d "$prefix" ]; then
  say "cached: $prefix"
  echo "$prefix"
  exit 0
fi

# One build at a time per cache: a second run waits, then finds the entry.
mkdir -p "$cache_root"
exec 9>"$cache_root/.lock"
if ! flock -n 9; then
  say "waiting for another run that builds into $cache_root"
  flock 9
fi
if [ -d "$prefix" ]; then
  say "built meanwhile by another run: $prefix"
  echo "$prefix"
  exit 0
fi

started=$SECONDS
say "building $sdl_src $sdl_ver, $mixer_src $mixer_ver, $ttf_src $ttf_ver, $ft_src $ft_ver"

# Fixed paths (the lock keeps them ours) so that two builds see the same ones;
# the compiler maps them away anyway. The install goes to a staging folder
# beside the entry and is renamed into place only when complete. A failed
# build keeps its logs in build/windows-libs/work.
top="$PWD/build/windows-libs"
work="$top/work"
stage="$cache_root/.$key.part"
rm -rf "$work" "$stage"
mkdir -p "$work/src" "$stage"
trap 'rm -rf "$stage"' EXIT
root="$stage$prefix"

# --- Sources -----------------------------------------------------------------
# The deb-src entries: every enabled entry of type deb from the machine's
# sources whose archive is Debian's (a URI path ending in debian or
# debian-security), options and all, in the same format. Files with other
# endings (.disabled and the like) are not read by apt and not read here.
apt="$top/apt"
rm -rf "$apt/sources.list.d"
mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache"
: >"$apt/sources.list"
debian_uri='^[a-z+]+://[^ ]*/debian(-security)?/?$'
one_line_sources=()
[ -f /etc/apt/sources.list ] && one_line_sources+=(/etc/apt/sources.list)
for f in /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] && one_line_sources+=("$f")
done
for f in "${one_line_sources[@]}"; do
  # deb [options] URI suite components...
  awk -v re="$debian_uri" '
    $1 == "deb" {
      i = 2
      if ($2 ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
      if ($i ~ re) { $1 = "deb-src"; print }
    }' "$f" >>"$apt/sources.list"
done
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  # deb822 stanzas, separated by blank lines; comments dropped.
  awk -v re="$debian_uri" '
    function flush(   n, k, t, u, keep) {
      if (lines == 0) return
      keep = 0
      n = split(types, t, /[ \t]+/)
      for (k = 1; k <= n; k++) if (t[k] == "deb") keep = 1
      if (tolower(enabled) == "no") keep = 0
      if (keep) {
        keep = 0
        n = split(uris, u, /[ \t]+/)
        for (k = 1; k <= n; k++) if (u[k] ~ re) keep = 1
      }
      if (keep) {
        for (k = 1; k <= lines; k++) print (k == typeline ? "Types: deb-src" : stanza[k])
        print ""
      }
      lines = 0; types = ""; uris = ""; enabled = ""; typeline = 0
    }
    /^[ \t]*$/ { flush(); next }
    /^#/ { next }
    {
      stanza[++lines] = $0
      if (tolower($1) == "types:") { typeline = lines; types = substr($0, index($0, ":") + 1) }
      if (tolower($1) == "uris:") uris = substr($0, index($0, ":") + 1)
      if (tolower($1) == "enabled:") enabled = $2
    }
    END { flush() }' "$f" >>"$apt/sources.list.d/debian-src.sources"
done
if ! grep -qs . "$apt/sources.list" "$apt/sources.list.d/debian-src.sources"; then
  fail "no Debian entry of type deb in /etc/apt/sources.list or /etc/apt/sources.list.d"
fi

apt_private=(
  -o "Dir::Etc::SourceList=$apt/sources.list"
  -o "Dir::Etc::SourceParts=$apt/sources.list.d"
  -o "Dir::State::Lists=$apt/lists"
  -o "Dir::Cache=$apt/cache"
  -o APT::Get::Only-Source=true
  -q
)
[ "$(id -u)" -eq 0 ] && apt_private+=(-o APT::Sandbox::User=root)
say "fetching the sources"
apt-get "${apt_private[@]}" update >&2
# apt-get source unpacks with dpkg-source, which applies Debian's patches.
(cd "$work/src" && apt-get "${apt_private[@]}" source \
  "$sdl_src=$sdl_ver" "$mixer_src=$mixer_ver" "$ttf_src=$ttf_ver" "$ft_src=$ft_ver" >&2)
# dpkg-source unpacks into PACKAGE-UPSTREAM (the version less its epoch and
# Debian revision).
src_dir() {
  local upstream="${2#*:}"
  upstream="${upstream%-*}"
  local d="$work/src/$1-$upstream"
  [ -d "$d" ] || fail "apt-get source left no $d"
  echo "$d"
}
sdl_dir="$(src_dir "$sdl_src" "$sdl_ver")"
mixer_dir="$(src_dir "$mixer_src" "$mixer_ver")"
ttf_dir="$(src_dir "$ttf_src" "$ttf_ver")"
ft_dir="$(src_dir "$ft_src" "$ft_ver")"

# --- Build -------------------------------------------------------------------
# No build path in a DLL (the sources and the staged headers read as "."), no
# PE link timestamp, and libgcc linked in so that the DLLs import nothing but
# Windows' own DLLs (msvcrt among them) and each other. Libraries, headers and
# CMake packages come only from mingw-w64's tree and from what was staged.
cat >"$work/toolchain.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $cc)
set(CMAKE_CXX_COMPILER $cxx)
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
EOF
# pkg-config, where a project asks it, sees only what was staged; the work
# tree's git repository is not taken for the library's own.
export PKG_CONFIG_LIBDIR="$root/lib/pkgconfig"
export PKG_CONFIG_PATH=""
export GIT_CEILING_DIRECTORIES="$work"
export SOURCE_DATE_EPOCH=0

build() {
  local name="$1" dir="$2"
  shift 2
  say "building $name"
  cmake -S "$dir" -B "$work/build-$name" -G "Unix Makefiles" \
    --toolchain "$work/toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH=/ -DBUILD_SHARED_LIBS=ON "$@" >"$work/$name-configure.log" ||
    fail "configuring $name failed: see $work/$name-configure.log"
  cmake --build "$work/build-$name" -j"$jobs" >"$work/$name-build.log" 2>&1 ||
    fail "building $name failed: $(tail -n 20 "$work/$name-build.log")"
  DESTDIR="$stage" cmake --install "$work/build-$name" --strip >/dev/null
}

build freetype "$ft_dir" \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
# libSDL2main.a stays: a Windows GUI program starts through it.
build SDL2 "$sdl_dir" \
  -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL_TESTS=OFF
build SDL2_mixer "$mixer_dir" \
  -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
  -DSDL2MIXER_WAVE=ON -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF
build SDL2_ttf "$ttf_dir" \
  -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF

# --- Licences ----------------------------------------------------------------
licences() {
  local name="$1" dir="$2"
  shift 2
  mkdir -p "$root/share/licenses/$name"
  for f in "$@" debian/copyright; do
    [ -f "$dir/$f" ] || fail "$name has no $f"
    cp "$dir/$f" "$root/share/licenses/$name/"
  done
}
licences SDL2 "$sdl_dir" LICENSE.txt
licences SDL2_mixer "$mixer_dir" LICENSE.txt
licences SDL2_ttf "$ttf_dir" LICENSE.txt
licences freetype "$ft_dir" LICENSE.TXT docs/FTL.TXT docs/GPLv2.TXT

# Nothing may point into the staging folder or the build.
if grep -rlF -e "$stage" -e "$work" "$root" >&2; then
  fail "the files above name the staging or build folder"
fi
mv "$root" "$prefix"
rm -rf "$work"
say "built in $((SECONDS - started)) s: $prefix"
echo "$prefix"
