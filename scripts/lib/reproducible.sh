# What the package builds share so that the same source gives the same bytes;
# sourced by scripts/package-debian.sh, scripts/package-windows.sh,
# scripts/package-web.sh and the checks of their packages.

# reproducible_epoch NAME: every date in a package is SOURCE_DATE_EPOCH; when
# it is not set, the date of the latest entry in data/changelog, so a tarball
# without history gives the same package as the repository.
reproducible_epoch() {
  if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH="$(dpkg-parsechangelog -l data/changelog -STimestamp)"
  fi
  case "$SOURCE_DATE_EPOCH" in
    '' | *[!0-9]*)
      echo "$1: SOURCE_DATE_EPOCH '$SOURCE_DATE_EPOCH' is not a count of seconds" >&2
      exit 1
      ;;
  esac
  export SOURCE_DATE_EPOCH
}

# reproducible_build_dir NAME BUILD_DIR CONFIG_LINE...: the build directory is
# kept, objects and all, only when this script last configured it for this
# tree and this directory with the same compiler, flags and arguments (the
# CONFIG_LINEs); anything else (a copy, a moved checkout, another toolchain, a
# directory configured by hand) would carry its paths or compiler in, so it
# starts afresh. The cache itself never survives: no option left there by an
# earlier configure reaches the package.
reproducible_build_dir() {
  local name="$1" dir="$2" config stamp
  shift 2
  config="$(printf '%s\n' "$@")"
  stamp="$dir/build-package.config"
  if [ -e "$dir/CMakeCache.txt" ] && [ "$(cat "$stamp" 2>/dev/null)" != "$config" ]; then
    echo "$name: $dir was configured otherwise; starting it afresh"
    find "$dir" -mindepth 1 -delete
  fi
  rm -f "$dir/CMakeCache.txt"
  echo "$config" >"$stamp"
}

# reproducible_copy_tree DIR: copies only what is tracked, with the working
# tree's changes (no build directory), into DIR; the copy gets the time it is
# made and modes by the umask.
reproducible_copy_tree() {
  mkdir -p "$1"
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z | tar --null -T - --ignore-failed-read -c -f - | reproducible_untar "$1"
  else
    tar --exclude='./build*' -c -f - . | reproducible_untar "$1"
  fi
}
reproducible_untar() { tar -x -m --no-same-owner --no-same-permissions -C "$1"; }

# reproducible_other_env TMP: sets the array other_env to a locale and a time
# zone unlike C and UTC for a second build: a second locale unlike C in its
# collation and language, one the machine has, or French built from Debian's
# locale sources into TMP/locales; Chatham is 12:45 or 13:45 ahead of UTC, and
# the POSIX rule needs no tzdata.
reproducible_other_env() {
  local locale=POSIX have tz=Pacific/Chatham
  other_env=()
  have="$(locale -a 2>/dev/null | grep -E '^[a-z]{2}_[A-Z]{2}\.(utf8|UTF-8)$' | head -n1 || true)"
  if [ -n "$have" ]; then
    locale="$have"
  elif [ -f /usr/share/i18n/locales/fr_FR ] && mkdir -p "$1/locales" &&
    localedef -i fr_FR -f UTF-8 "$1/locales/fr_FR.UTF-8" >/dev/null 2>&1; then
    locale=fr_FR.UTF-8
    other_env+=(LOCPATH="$1/locales")
  else
    echo "no locale but C found: the second build runs in POSIX"
  fi
  [ -e "/usr/share/zoneinfo/$tz" ] || tz='<+1245>-12:45'
  other_env+=(LC_ALL="$locale" LANG="$locale" TZ="$tz")
}

# reproducible_second_build SCRIPT PACKAGE...: a second build with
# scripts/SCRIPT.sh from a copy of the tree elsewhere, with another umask,
# locale and time zone, its build directory outside the copy; each PACKAGE
# must come out of it the same, byte for byte. Reports with ok and fail
# (tests/hostile/common.sh) in $work.
reproducible_second_build() {
  local script="$1" begun=$SECONDS package twin other
  shift
  reproducible_other_env "$work"
  other="$work/another-copy/of/the-tree"
  (umask 077 && reproducible_copy_tree "$other")
  if ! (umask 077 && env "${other_env[@]}" "$other/scripts/$script.sh" \
    "$work/elsewhere/pkg-two") >"$work/build-two.log" 2>&1; then
    cat "$work/build-two.log"
    fail "the second build failed"
    return
  fi
  for package in "$@"; do
    twin="$work/elsewhere/pkg-two/${package##*/}"
    if cmp -s "$package" "$twin"; then
      ok "${package##*/} comes out the same from a second build ($(sha256sum <"$package" | cut -c1-16)...)"
    else
      fail "${package##*/} differs in a second build: $(cmp "$package" "$twin" | head -1)"
      if [[ "$package" == *.zip ]]; then
        diff -u <(scripts/lib/windows-package.py list "$package") \
          <(scripts/lib/windows-package.py list "$twin") | sed 's/^/  /' | head -40
      fi
      cmp -l "$package" "$twin" | wc -l | sed 's/^/  bytes differing: /'
    fi
  done
  echo "  (the second build: $((SECONDS - begun)) s)"
}

# reproducible_zip_holds ZIP FOLDER: the zip holds FOLDER/ with exactly the
# caller's arrays dirs and files below it, every date SOURCE_DATE_EPOCH and
# modes and order fixed (scripts/lib/windows-package.py list checks them).
# Reports with ok and fail (tests/hostile/common.sh) in $work.
reproducible_zip_holds() {
  local zip="$1" folder="$2"
  expected() {
    local entry
    printf '%s\n' "$folder/"
    for entry in "${dirs[@]}"; do printf '%s\n' "$folder/$entry/"; done
    for entry in "${files[@]}"; do printf '%s\n' "$folder/$entry"; done
  }
  if ! scripts/lib/windows-package.py list --time "$SOURCE_DATE_EPOCH" "$zip" >"$work/listing" 2>"$work/err"; then
    fail "the zip's dates, modes or order are not fixed"
    return
  fi
  sed 's/ mode=.*//' "$work/listing" | LC_ALL=C sort >"$work/names"
  if diff -u <(expected | LC_ALL=C sort) "$work/names" >"$work/out"; then
    ok "the zip holds $folder/ with exactly the ${#files[@]} expected files, dated $(date -u -d "@$SOURCE_DATE_EPOCH" '+%F %T') UTC"
  else
    fail "the zip's files are not the expected ones (- expected, + found)"
  fi
}

# reproducible_cross_build NAME BUILD_DIR LIBS TOOLCHAIN [CONFIG_LINE...]:
# configures and builds the game alone (Release, no tests) in BUILD_DIR with
# the CMake toolchain file against the libraries that scripts/lib/LIBS.sh
# builds, with no path of this machine compiled in: __FILE__ in the game and in the
# libraries' headers names the source, build and library directories as .,
# build and LIBS. The CONFIG_LINEs (the compiler's and tools' versions) start
# the build directory afresh when they change. Sets build (the absolute
# BUILD_DIR) and version.
reproducible_cross_build() {
  local name="$1" libs_name="$3" toolchain="$4" src libs cxxflags
  build="$2"
  shift 4
  src="$(pwd -P)"
  mkdir -p "$build"
  build="$(cd "$build" && pwd -P)"
  libs="$("scripts/lib/$libs_name.sh" | tail -n1)"
  libs="$(cd "$libs" && pwd -P)"
  cxxflags="-ffile-prefix-map=$src=. -ffile-prefix-map=$build=build -ffile-prefix-map=$libs=$libs_name"
  reproducible_build_dir "$name" "$build" "source $src" "build $build" "libs $libs" \
    "cxxflags $cxxflags" "$(cmake --version | head -n1)" "$@"
  cmake -S . -B "$build" --toolchain "$toolchain" -DCMAKE_PREFIX_PATH="$libs" \
    -DCMAKE_BUILD_TYPE=Release -DQUARNEX_TESTS=OFF -DCMAKE_CXX_FLAGS="$cxxflags" >/dev/null
  cmake --build "$build" -j"$(nproc)"
  version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
}

# reproducible_package SCRIPT BUILD_DIR: the packages' check builds them with
# scripts/SCRIPT.sh into BUILD_DIR, its output kept in $work/build.log and
# shown, with the check ended, when it fails; sets build, version and folder.
reproducible_package() {
  build="$2"
  echo "check-${1#package-}-package: building in $build"
  if ! "scripts/$1.sh" "$build" >"$work/build.log" 2>&1; then
    cat "$work/build.log"
    echo "FAIL: scripts/$1.sh"
    exit 1
  fi
  version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
  folder="quarnex-$version"
}
