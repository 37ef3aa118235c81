# What the package builds share so that the same source gives the same bytes;
# sourced by scripts/build-package.sh and scripts/package-windows.sh.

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
