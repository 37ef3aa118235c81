#!/usr/bin/env bash
# Renders the front page's pictures again and compares them, pixel by pixel,
# with the committed ones; or, with --write, replaces the committed ones.
#
#   check.sh TOOL FONTS_CONF IMAGES_DIR [--write]
#
# A failure names the command that renders them again, for the build directory
# in QUARNEX_BUILD_DIR when it is set.
#
# The fontconfig setup names only a few Liberation and DejaVu files, so the
# machine's other fonts cannot change a letter.
set -euo pipefail
tool="$1"
# fontconfig reads a relative name as one under its own folder.
export FONTCONFIG_FILE="$(realpath "$2")"
images="$3"
write="${4:-}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$tool" "$work"

if [ "$write" = --write ]; then
  for name in title play; do
    # No time stamps or other chunks that would change the file and not the picture.
    convert "$work/$name.ppm" -strip -define png:exclude-chunks=date,time "$images/$name.png"
    echo "wrote $images/$name.png"
  done
  exit 0
fi

stale=0
for name in title play; do
  if [ ! -f "$images/$name.png" ]; then
    echo "missing: $images/$name.png"
    stale=1
    continue
  fi
  # AE: the number of pixels that differ; compare exits 1 when there are any.
  if ! differ="$(compare -metric AE "$work/$name.ppm" "$images/$name.png" null: 2>&1)"; then
    echo "$images/$name.png differs from what the game draws now: $differ pixels"
    stale=1
  fi
done
if [ "$stale" = 1 ]; then
  echo "To render them again from the current code: scripts/screenshots.sh ${QUARNEX_BUILD_DIR:-}"
  exit 1
fi
echo "docs/images/title.png and play.png match what the game draws"
