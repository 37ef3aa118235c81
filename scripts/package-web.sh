#!/usr/bin/env bash
# Builds the page (Release, with Debian's Emscripten against the libraries of
# scripts/lib/web-libs.sh) and its zip into BUILD_DIR (default
# build/package-web):
#   package-web.sh [BUILD_DIR]
# leaves there
#   quarnex-<version>-web.zip  the folder quarnex-<version>/: put it on any
#                              static web host as it is, or serve it here
#                              with `python3 serve.py`
# The same source gives the same bytes, as with the other packages: every
# date is SOURCE_DATE_EPOCH (by default the latest entry of data/changelog),
# modes and order are fixed, and no path of this machine is built in.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/reproducible.sh
reproducible_epoch package-web
umask 022
reproducible_cross_build package-web "${1:-build/package-web}" web-libs \
  cmake/wasm32-emscripten.cmake "compiler $(emcc --version | head -n1)"

folder="quarnex-$version"
zip="quarnex-$version-web.zip"
out="$build/out"
rm -rf "$out" "$build/$zip"
mkdir -p "$out"
cmake --install "$build" --prefix "$out/$folder" >/dev/null
# Emscripten's file packager names each build of quarnex.data by a random
# UUID; the data's own hash, in the same form, names it the same each time.
hash="$(sha256sum <"$out/$folder/quarnex.data" | cut -c1-32)"
uuid="${hash:0:8}-${hash:8:4}-${hash:12:4}-${hash:16:4}-${hash:20:12}"
sed -i -E "s/\"package_uuid\":\"[0-9a-f-]+\"/\"package_uuid\":\"$uuid\"/" "$out/$folder/quarnex.js"
grep -q "\"package_uuid\":\"$uuid\"" "$out/$folder/quarnex.js" || {
  echo "package-web: no package UUID to fix in quarnex.js" >&2
  exit 1
}
find "$out" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
scripts/lib/windows-package.py zip "$out/$folder" "$SOURCE_DATE_EPOCH" "$build/$zip"
echo "package-web: $build/$zip (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH)"
