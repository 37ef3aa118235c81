# Sourced by the scripts that build the libraries the game links (SDL2,
# SDL2_mixer, SDL2_ttf and FreeType) for another system from Debian's own
# source packages with Debian's patches, at the versions the Linux build here
# uses, into a cache outside the work tree (windows-libs.sh and web-libs.sh
# beside this file):
#
#   libs_start NAME SYSTEM RECIPE
#
# names the run NAME (progress lines, build/NAME/ for the work), computes the
# entry ${QUARNEX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quarnex}/SYSTEM/<key>,
# where <key> names the four source versions and a short hash of RECIPE (the
# calling script, this file and the compiler's packages), and prints it and
# ends the script when it exists. Otherwise it takes the cache's lock, fetches
# and unpacks the sources (sdl_dir, mixer_dir, ttf_dir, ft_dir) and sets root,
# the staged prefix, and work, the build folder. Then
#
#   libs_build_all TOOLCHAIN [CMAKE-ARGS...]
#
# builds the four with the toolchain file, each with CMAKE-ARGS, and
#
#   libs_finish
#
# copies each library's licence texts and Debian's copyright file into
# share/licenses/<library>/, moves the entry into place and prints it.
#
# The last line on stdout is the prefix; progress goes to stderr. The sources
# come through apt-get source with a private source list and lists folder under
# build/NAME/apt: the deb-src twins of the Debian entries the machine's apt is
# configured with, so the machine's own apt setup is left as it was and no
# mirror is named here.

libs_say() { echo "$libs_name: $*" >&2; }
libs_fail() {
  libs_say "$*"
  exit 1
}

libs_start() {
  libs_name="$1"
  local system="$2" recipe="$3"
  # The source package and version of each library, as the Linux build has it.
  local host_arch
  host_arch="$(dpkg --print-architecture)"
  source_of() {
    dpkg-query -W -f='${source:Package} ${source:Version}\n' "$1:$host_arch"
  }
  read -r sdl_src sdl_ver < <(source_of libsdl2-dev)
  read -r mixer_src mixer_ver < <(source_of libsdl2-mixer-dev)
  read -r ttf_src ttf_ver < <(source_of libsdl2-ttf-dev)
  read -r ft_src ft_ver < <(source_of libfreetype6)

  local key
  key="sdl2-${sdl_ver}_mixer-${mixer_ver}_ttf-${ttf_ver}_freetype-${ft_ver}_${recipe}"
  key="${key//:/_}"
  local cache_root="${QUARNEX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quarnex}/$system"
  prefix="$cache_root/$key"
  if [ -d "$prefix" ]; then
    libs_say "cached: $prefix"
    echo "$prefix"
    exit 0
  fi

  # One build at a time per cache: a second run waits, then finds the entry.
  mkdir -p "$cache_root"
  exec 9>"$cache_root/.lock"
  if ! flock -n 9; then
    libs_say "waiting for another run that builds into $cache_root"
    flock 9
  fi
  if [ -d "$prefix" ]; then
    libs_say "built meanwhile by another run: $prefix"
    echo "$prefix"
    exit 0
  fi

  libs_started=$SECONDS
  libs_say "building $sdl_src $sdl_ver, $mixer_src $mixer_ver, $ttf_src $ttf_ver, $ft_src $ft_ver"
  # Fixed paths (the lock keeps them ours) so that two builds see the same
  # ones; the compiler maps them away anyway. The install goes to a staging
  # folder beside the entry and is renamed into place only when complete. A
  # failed build keeps its logs in build/NAME/work.
  local top="$PWD/build/$libs_name"
  work="$top/work"
  stage="$cache_root/.$key.part"
  rm -rf "$work" "$stage"
  mkdir -p "$work/src" "$stage"
  trap 'rm -rf "$stage"' EXIT
  root="$stage$prefix"
  libs_fetch_sources "$top/apt"
}

# libs_fetch_sources APT_DIR: the four source packages, unpacked under
# $work/src with Debian's patches applied.
libs_fetch_sources() {
  local apt="$1"
  # The deb-src entries: every enabled entry of type deb from the machine's
  # sources whose archive is Debian's (a URI path ending in debian or
  # debian-security), options and all, in the same format. Files with other
  # endings (.disabled and the like) are not read by apt and not read here.
  rm -rf "$apt/sources.list.d"
  mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache"
  : >"$apt/sources.list"
  local debian_uri='^[a-z+]+://[^ ]*/debian(-security)?/?$'
  local one_line_sources=() f
  [ -f /etc/apt/sources.list ] && one_line_sources+=(/etc/apt/sources.list)
  for f in /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && one_line_sources+=("$f")
  done
  for f in ${one_line_sources[@]+"${one_line_sources[@]}"}; do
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
    libs_fail "no Debian entry of type deb in /etc/apt/sources.list or /etc/apt/sources.list.d"
  fi

  local apt_private=(
    -o "Dir::Etc::SourceList=$apt/sources.list"
    -o "Dir::Etc::SourceParts=$apt/sources.list.d"
    -o "Dir::State::Lists=$apt/lists"
    -o "Dir::Cache=$apt/cache"
    -o APT::Get::Only-Source=true
    -q
  )
  [ "$(id -u)" -eq 0 ] && apt_private+=(-o APT::Sandbox::User=root)
  libs_say "fetching the sources"
  apt-get "${apt_private[@]}" update >&2
  # apt-get source unpacks with dpkg-source, which applies Debian's patches.
  (cd "$work/src" && apt-get "${apt_private[@]}" source \
    "$sdl_src=$sdl_ver" "$mixer_src=$mixer_ver" "$ttf_src=$ttf_ver" "$ft_src=$ft_ver" >&2)
  sdl_dir="$(libs_src_dir "$sdl_src" "$sdl_ver")"
  mixer_dir="$(libs_src_dir "$mixer_src" "$mixer_ver")"
  ttf_dir="$(libs_src_dir "$ttf_src" "$ttf_ver")"
  ft_dir="$(libs_src_dir "$ft_src" "$ft_ver")"
}

# dpkg-source unpacks into PACKAGE-UPSTREAM (the version less its epoch and
# Debian revision).
libs_src_dir() {
  local upstream="${2#*:}"
  upstream="${upstream%-*}"
  local d="$work/src/$1-$upstream"
  [ -d "$d" ] || libs_fail "apt-get source left no $d"
  echo "$d"
}

# libs_build NAME SOURCE_DIR TOOLCHAIN [CMAKE-ARGS...]: configures, builds and
# stages one library. pkg-config, where a project asks it, sees only what was
# staged; the work tree's git repository is not taken for the library's own.
libs_build() {
  local name="$1" dir="$2" toolchain="$3"
  shift 3
  libs_say "building $name"
  PKG_CONFIG_LIBDIR="$root/lib/pkgconfig" PKG_CONFIG_PATH="" \
    GIT_CEILING_DIRECTORIES="$work" SOURCE_DATE_EPOCH=0 \
    cmake -S "$dir" -B "$work/build-$name" -G "Unix Makefiles" \
    --toolchain "$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH=/ "$@" >"$work/$name-configure.log" 2>&1 ||
    libs_fail "configuring $name failed: see $work/$name-configure.log"
  SOURCE_DATE_EPOCH=0 cmake --build "$work/build-$name" -j2 >"$work/$name-build.log" 2>&1 ||
    libs_fail "building $name failed: $(tail -n 20 "$work/$name-build.log")"
  # The strip rewrites a DLL's header, with the time of day unless told a date.
  DESTDIR="$stage" SOURCE_DATE_EPOCH=0 cmake --install "$work/build-$name" --strip >/dev/null
}

# libs_build_all TOOLCHAIN [CMAKE-ARGS...]: the four, with what the game needs
# of each: FreeType without the compressed and coloured fonts' libraries,
# SDL2_mixer with WAV alone, SDL2_ttf without HarfBuzz; no tests or samples.
libs_build_all() {
  local toolchain="$1"
  shift
  libs_build freetype "$ft_dir" "$toolchain" "$@" \
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  libs_build SDL2 "$sdl_dir" "$toolchain" "$@" -DSDL_TEST=OFF -DSDL_TESTS=OFF
  libs_build SDL2_mixer "$mixer_dir" "$toolchain" "$@" \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
    -DSDL2MIXER_WAVE=ON -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF
  libs_build SDL2_ttf "$ttf_dir" "$toolchain" "$@" \
    -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
}

libs_finish() {
  licences() {
    local name="$1" dir="$2" f
    shift 2
    mkdir -p "$root/share/licenses/$name"
    for f in "$@" debian/copyright; do
      [ -f "$dir/$f" ] || libs_fail "$name has no $f"
      cp "$dir/$f" "$root/share/licenses/$name/"
    done
  }
  licences SDL2 "$sdl_dir" LICENSE.txt
  licences SDL2_mixer "$mixer_dir" LICENSE.txt
  licences SDL2_ttf "$ttf_dir" LICENSE.txt
  licences freetype "$ft_dir" LICENSE.TXT docs/FTL.TXT docs/GPLv2.TXT

  # Nothing may point into the staging folder or the build.
  if grep -rlF -e "$stage" -e "$work" "$root" >&2; then
    libs_fail "the files above name the staging or build folder"
  fi
  mv "$root" "$prefix"
  rm -rf "$work"
  libs_say "built in $((SECONDS - libs_started)) s: $prefix"
  echo "$prefix"
}
