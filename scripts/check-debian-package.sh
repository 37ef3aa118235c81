#!/usr/bin/env bash
# Builds the Debian package into build/package and checks what it ships: the
# file list, lintian with no error or warning, a valid desktop entry and
# AppStream metadata that name the shipped program and icon, the icons at their
# sizes, the declared Depends, and that the packaged binary starts and quits
# cleanly on SIGTERM.
#
#   scripts/check-debian-package.sh [ARCH]
#
# ARCH is this machine's architecture by default; arm64 is cross-built into
# build/package-arm64 (scripts/lib/arch.sh) and its binary started under
# qemu-user.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/arch.sh
arch_setup "${1:-$(dpkg --print-architecture)}"
scripts/install-deps.sh "$arch_deps"

app_id=org.quarnex.Quarnex
icon_sizes=(48 64 128 256)
expected_files=(
  usr/games/quarnex
  "usr/share/applications/$app_id.desktop"
  "usr/share/metainfo/$app_id.metainfo.xml"
  "usr/share/icons/hicolor/scalable/apps/$app_id.svg"
  usr/share/man/man6/quarnex.6.gz
  usr/share/doc/quarnex/copyright
  usr/share/doc/quarnex/changelog.gz
)
for size in "${icon_sizes[@]}"; do
  expected_files+=("usr/share/icons/hicolor/${size}x$size/apps/$app_id.png")
done
# Exactly these, no more: the libraries the binary links and the fonts it asks
# fontconfig for. Never a -dev package.
expected_depends=(
  fonts-dejavu-core fonts-liberation libc6 libfontconfig1 libgcc-s1
  libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libstdc++6
)

fail() {
  echo "check-debian-package: $*" >&2
  exit 1
}

build=build/package${arch_cross:+-$arch}
scripts/package-debian.sh "$build" "${arch_cmake[@]}"
debs=("$build"/*.deb)
deb="${debs[0]}"

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
root="$tmp/root"
dpkg-deb -x "$deb" "$root"

# File list.
actual_files="$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort)"
wanted_files="$(printf '%s\n' "${expected_files[@]}" | sort)"
if [ "$actual_files" != "$wanted_files" ]; then
  diff <(echo "$wanted_files") <(echo "$actual_files") >&2 || true
  fail "files in $deb differ from the expected list (- expected, + shipped)"
fi
binary="$root/usr/games/quarnex"
[ -x "$binary" ] || fail "usr/games/quarnex is not executable"
file -b "$binary" | grep -q "^ELF .*, $arch_elf, .*, stripped\$" ||
  fail "usr/games/quarnex is not a stripped $arch_elf ELF binary: $(file -b "$binary")"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "$deb is not for $arch"

# Debian's own checker, at every level: errors and warnings fail, informational
# and pedantic tags are shown.
lintian_log="$tmp/lintian.log"
lintian --info --display-info --pedantic --fail-on none "$deb" >"$lintian_log" 2>"$tmp/lintian.err" ||
  { cat "$tmp/lintian.err" >&2; fail "lintian did not run"; }
echo "check-debian-package: lintian found $(grep -cE '^[A-Z]: ' "$lintian_log" || true) tags"
cat "$lintian_log"
if grep -qE '^[EW]: ' "$lintian_log"; then
  fail "lintian reports errors or warnings"
fi

# Icons: each PNG at its size.
for size in "${icon_sizes[@]}"; do
  png="$root/usr/share/icons/hicolor/${size}x$size/apps/$app_id.png"
  file -b "$png" | grep -q "^PNG image data, $size x $size," ||
    fail "$app_id.png for ${size}x$size is $(file -b "$png")"
done

# Desktop entry: errors and warnings fail, hints only inform.
desktop="$root/usr/share/applications/$app_id.desktop"
report="$(desktop-file-validate "$desktop" 2>&1)" || {
  echo "$report" >&2
  fail "desktop entry is invalid"
}
if grep -qE ': (error|warning): ' <<<"$report"; then
  echo "$report" >&2
  fail "desktop entry has warnings"
fi
grep -qx 'Exec=quarnex' "$desktop" || fail "desktop entry does not start quarnex"
grep -qx "Icon=$app_id" "$desktop" || fail "desktop entry does not name the icon $app_id"
grep -qx "StartupWMClass=$app_id" "$desktop" ||
  fail "desktop entry does not tie windows of class $app_id to itself"

# AppStream metadata: errors and warnings fail; infos and pedantic notes are
# shown.
metainfo="$root/usr/share/metainfo/$app_id.metainfo.xml"
appstream_status=0
appstreamcli validate --pedantic --no-net "$metainfo" >"$tmp/appstream.log" 2>&1 ||
  appstream_status=$?
echo "check-debian-package: appstreamcli validate --pedantic:"
cat "$tmp/appstream.log"
if [ "$appstream_status" -ne 0 ] || grep -qE '^[EW]: ' "$tmp/appstream.log"; then
  fail "AppStream metadata has errors or warnings"
fi
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "AppStream metadata does not launch the shipped desktop entry"
grep -q "<icon type=\"stock\">$app_id</icon>" "$metainfo" ||
  fail "AppStream metadata does not name the icon $app_id"
grep -q '<binary>quarnex</binary>' "$metainfo" ||
  fail "AppStream metadata does not provide the binary quarnex"
# What a software centre makes of it: the catalog composed from the package's
# files lists the game with its own icon, found through the desktop entry.
appstreamcli compose --no-net --no-color --result-root="$tmp/compose" --origin=quarnex \
  "$root" >"$tmp/compose.log" 2>&1 || {
  cat "$tmp/compose.log" >&2
  fail "the AppStream catalog cannot be composed from the package"
}
catalog="$(zcat "$tmp/compose/usr/share/swcatalog/xml/quarnex.xml.gz")"
for size in 48 64 128; do
  grep -q "<icon type=\"cached\" width=\"$size\" height=\"$size\">$app_id.png</icon>" <<<"$catalog" ||
    fail "the composed AppStream catalog has no ${size}x$size icon"
done
version="$(dpkg-deb -f "$deb" Version)"
grep -q "<release version=\"$version\"" "$metainfo" ||
  fail "AppStream metadata has no release entry for version $version"

# Depends: exactly the expected package names.
depends="$(dpkg-deb -f "$deb" Depends)"
declared="$(echo "$depends" | tr ',' '\n' | sed 's/(.*)//; s/[[:space:]]//g' | grep -v '^$' | sort)"
wanted="$(printf '%s\n' "${expected_depends[@]}" | sort)"
if [ "$declared" != "$wanted" ]; then
  diff <(echo "$wanted") <(echo "$declared") >&2 || true
  fail "Depends differs from the expected list (- expected, + declared): $depends"
fi

# Every library the binary needs must be declared, with at least the floor
# dpkg-shlibdeps computes from the symbols it uses.
mkdir -p "$tmp/shlibs/debian"
touch "$tmp/shlibs/debian/control"
computed="$(cd "$tmp/shlibs" && dpkg-shlibdeps -O "$binary" 2>/dev/null)"
computed="${computed#shlibs:Depends=}"
while read -r entry; do
  [ -n "$entry" ] || continue
  name="${entry%% *}"
  floor="$(echo "$entry" | sed -n 's/.*(>= \(.*\)).*/\1/p')"
  declared_entry="$(echo "$depends" | tr ',' '\n' | sed 's/^ *//' | awk -v n="$name" '$1 == n')"
  [ -n "$declared_entry" ] || fail "the binary needs $name, which Depends lacks"
  if [ -n "$floor" ]; then
    declared_floor="$(echo "$declared_entry" | sed -n 's/.*(>= \(.*\)).*/\1/p')"
    [ -n "$declared_floor" ] && dpkg --compare-versions "$declared_floor" ge "$floor" ||
      fail "the binary needs $name (>= $floor), Depends declares '$declared_entry'"
  fi
done < <(echo "$computed" | tr ',' '\n' | sed 's/^ *//')

# Headless start: the game has no options, so it runs on SDL's dummy drivers
# until SIGTERM, which SDL turns into a quit request; the game then finishes
# its frame and exits 0. timeout passes the signal on and guards against a hang.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  timeout -k 5 30 "${arch_runner[@]}" "$binary" >"$tmp/stdout" 2>"$tmp/stderr" &
pid=$!
sleep "$arch_settle"
if ! kill -0 "$pid" 2>/dev/null; then
  status=0
  wait "$pid" || status=$?
  cat "$tmp/stderr" >&2
  fail "the packaged game ended by itself (status $status) before it was asked to quit"
fi
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
if [ "$status" -ne 0 ]; then
  cat "$tmp/stderr" >&2
  fail "the packaged game exited with status $status after SIGTERM"
fi
if [ -s "$tmp/stderr" ]; then
  cat "$tmp/stderr" >&2
  fail "the packaged game wrote to stderr"
fi

echo "check-debian-package: $deb is good (Depends: $depends)"
