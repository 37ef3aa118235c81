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
