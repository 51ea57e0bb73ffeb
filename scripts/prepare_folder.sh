#!/usr/bin/env bash
# Prepares a working folder for the player: the button images, and empty song tables when the
# folder has none yet (the player never creates its tables itself), made by the dbftool of the
# build folder $VELMORA_BUILD_DIR (build/ when unset).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"
mkdir -p "$dir"
if [ -d "$root/Bmp" ]; then
  mkdir -p "$dir/Bmp"
  cp -n "$root"/Bmp/* "$dir/Bmp/" 2>/dev/null || true
fi
dbftool="$root/${VELMORA_BUILD_DIR:-build}/tools/dbftool/dbftool"
for t in ARQ SINGLE; do
  if ! ls "$dir" | grep -qix "$t.dbf" && [ -x "$dbftool" ]; then
    "$dbftool" create "$dir/$t.DBF" NOME:C:254
  fi
done
