#!/usr/bin/env bash
# Builds the Debian package twice through scripts/package-debian.sh, from two
# copies of the tracked files, and fails unless the two .deb files are the same
# byte for byte. The two builds differ in what of the machine must not reach
# the package: the directories' names and depths (one builds inside its copy,
# one outside it, into a directory left configured for the other copy), the
# files' times, the umask, the locale, the time zone and the time of day.
# On a difference it names the files inside that differ and, when diffoscope
# is installed, shows how. It also checks what the package says of itself: every
# date SOURCE_DATE_EPOCH (by default the latest entry of data/changelog), root
# owning everything, fixed modes, sorted entries; and that an explicit
# SOURCE_DATE_EPOCH wins and an option left in an old cache does not.
#   check-debian-reproducible.sh [ARCH] this machine's architecture by default;
#                                  arm64 is cross-built (scripts/lib/arch.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/arch.sh
arch_setup "${1:-$(dpkg --print-architecture)}"
scripts/install-deps.sh "$arch_deps"
started=$SECONDS

say() { echo "check-debian-reproducible: $*"; }
fail() {
  echo "check-debian-reproducible: $*" >&2
  exit 1
}

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

. scripts/lib/reproducible.sh
reproducible_other_env "$tmp"

one="$tmp/one/quarnex"
two="$tmp/second-copy/of/the/source/tree"
one_build="$one/build/package"
two_build="$tmp/elsewhere/pkg-two"

cmake_args=(${arch_cmake[@]+"${arch_cmake[@]}"})
# build NAME SOURCE BUILD_DIR UMASK VAR=VALUE...
build() {
  local name="$1" source="$2" dir="$3" mask="$4" begun=$SECONDS
  shift 4
  say "build $name: $dir, umask $mask, $*"
  (umask "$mask" && env "$@" "$source/scripts/package-debian.sh" "$dir" "${cmake_args[@]}") \
    >"$tmp/$name.log" 2>&1 || {
    cat "$tmp/$name.log" >&2
    fail "build $name failed"
  }
  say "build $name took $((SECONDS - begun)) s"
}

(umask 002 && reproducible_copy_tree "$one")
build one "$one" "$one_build" 002 LC_ALL=C.UTF-8 LANG=C.UTF-8 TZ=UTC

# The second build starts from the first one's build directory, configured for
# the other copy.
mkdir -p "$(dirname "$two_build")"
cp -a "$one_build" "$two_build"
(umask 077 && reproducible_copy_tree "$two")
build two "$two" "$two_build" 077 "${other_env[@]}"

debs_one=("$one_build"/*.deb)
debs_two=("$two_build"/*.deb)
deb_one="${debs_one[0]}"
deb_two="${debs_two[0]}"
[ "$(basename "$deb_one")" = "$(basename "$deb_two")" ] ||
  fail "the builds named their packages differently: $deb_one, $deb_two"

if ! cmp -s "$deb_one" "$deb_two"; then
  echo "check-debian-reproducible: the two packages differ:" >&2
  sha256sum "$deb_one" "$deb_two" >&2
  scripts/lib/deb-listing.py "$deb_one" >"$tmp/listing-one" || true
  scripts/lib/deb-listing.py "$deb_two" >"$tmp/listing-two" || true
  echo "== ar members, tar entries and gzip headers (- one, + two):" >&2
  diff -u "$tmp/listing-one" "$tmp/listing-two" >&2 || true
  for side in one two; do
    deb_var="deb_$side"
    mkdir -p "$tmp/x-$side/members"
    (cd "$tmp/x-$side/members" && ar x "${!deb_var}")
  done
  for member in "$tmp"/x-one/members/*; do
    name="$(basename "$member")"
    cmp -s "$member" "$tmp/x-two/members/$name" || echo "== member $name differs" >&2
    case "$name" in
      *.tar*)
        for side in one two; do
          mkdir -p "$tmp/x-$side/${name%%.*}"
          tar -x -f "$tmp/x-$side/members/$name" -C "$tmp/x-$side/${name%%.*}"
        done
        diff -rq "$tmp/x-one/${name%%.*}" "$tmp/x-two/${name%%.*}" >&2 || true
        ;;
    esac
  done
  if command -v diffoscope >/dev/null; then
    diffoscope "$deb_one" "$deb_two" >&2 || true
  else
    echo "(install diffoscope-minimal to see how they differ)" >&2
  fi
  fail "the package is not reproducible"
fi

cp "$deb_one" "$tmp/first.deb"
sums="$(sha256sum "$deb_one" "$deb_two" | sed "s|$tmp/||")"

epoch="${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -l data/changelog -STimestamp)}"
scripts/lib/deb-listing.py --time "$epoch" "$deb_one" >"$tmp/listing-one" ||
  fail "the package carries dates, owners, modes or an order of this machine"

# Once more in the first build directory, now holding a different program
# directory in its cache, with an explicit SOURCE_DATE_EPOCH a day later: the
# same package, only every date is the one given.
later=$((epoch + 86400))
cmake -S "$one" -B "$one_build" -DQUARNEX_INSTALL_BINDIR=bin >/dev/null
build again "$one" "$one_build" 022 SOURCE_DATE_EPOCH=$later
scripts/lib/deb-listing.py --time "$later" "$one_build"/*.deb >"$tmp/listing-again" ||
  fail "an explicit SOURCE_DATE_EPOCH=$later does not date everything"
# The same files and contents; the compressed members' sizes follow the dates.
unstamped() { sed -E 's/ mtime=[0-9]+//; /^ar /s/ size=[0-9]+//' "$1"; }
{
  diff -u <(unstamped "$tmp/listing-one") <(unstamped "$tmp/listing-again") &&
    diff -u <(dpkg-deb --info "$tmp/first.deb" md5sums) <(dpkg-deb --info "$one_build"/*.deb md5sums)
} >&2 ||
  fail "the rebuild in an existing build directory gave another package (- first, + rebuilt)"

echo "$sums"
say "the two $arch packages are identical; every date is $epoch ($(date -u -d "@$epoch" '+%F %T UTC'))" \
  "($((SECONDS - started)) s)"
