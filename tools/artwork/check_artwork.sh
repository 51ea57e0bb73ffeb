#!/usr/bin/env bash
# Checks that the committed pictures are the artwork program's output: redraws them into a
# scratch folder and compares every button bitmap and the resource list byte for byte. The
# painted pictures (icons, JPEGs) are only checked to be there: their bytes follow the installed
# fonts, JPEG library and the painter's processor-dependent paths.
# Usage: check_artwork.sh ARTWORK_PROGRAM REPOSITORY_ROOT
set -euo pipefail
program="$1"
root="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
QT_QPA_PLATFORM=offscreen "$program" "$scratch" >/dev/null
status=0
for f in "$scratch"/Bmp/*.bmp "$scratch"/Bmp/*.Bmp "$scratch"/resources/resources.qrc; do
  rel="${f#"$scratch"/}"
  if ! cmp -s "$f" "$root/$rel"; then
    echo "differs from the program's output: $rel (run tools/artwork/make_artwork.sh)"
    status=1
  fi
done
for f in Bmp/Player.ico resources/Player.ico resources/Caratula.jpg resources/Tarve.jpg; do
  [ -s "$root/$f" ] || { echo "missing: $f"; status=1; }
done
exit $status
