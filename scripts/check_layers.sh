#!/usr/bin/env bash
# Checks the direction of the dependencies between the layers over the #include lines of every
# source file, and prints each include that runs against it. Exit code 0 when none does.
#
#   bash scripts/check_layers.sh [ROOT]     (ROOT: the repository, by default this script's)
#
# A file's layer is its folder; an include's layer is the folder of the path it names
# ("player/tables/dbf/x.h" is player/tables). Each layer may include the layers listed for it
# below and nothing else of the repository; Qt (<Q...>) only where the list says so. The
# program's own folders are checked; tools, tests, fuzz targets and benchmarks may use any layer.
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}

# The layers, most specific folder first.
layers=(player/runtime player/tables player/commands player/native player/playback player/names
        player kit/media kit library about paths)

# What each layer may include besides itself.
declare -A allowed=(
  [paths]=""
  [player/runtime]="paths"
  [player/tables]="player/runtime paths"
  [player/commands]="player/tables player/runtime paths"
  [player/native]="player/runtime paths"
  [player/names]=""
  [kit/media]="paths"
  [kit]="kit/media paths Qt"
  [player/playback]="kit kit/media player/names player/commands player/tables player/runtime paths"
  [library]="kit kit/media player/commands player/native player/tables player/runtime paths"
  [about]="kit kit/media player/runtime paths"
  [player]="library about player/playback player/names kit kit/media player/commands player/native
            player/tables player/runtime paths Qt"
)

layer_of() {
  local path=$1 l
  for l in "${layers[@]}"; do
    if [[ $path == "$l"/* ]]; then
      echo "$l"
      return
    fi
  done
}

faults=0
while IFS= read -r -d '' file; do
  rel=${file#"$root"/}
  from=$(layer_of "$rel")
  [[ -n $from ]] || continue
  # shellcheck disable=SC2086  # the word splitting joins the list into one line
  ok=" $(echo $from ${allowed[$from]}) "
  while IFS= read -r line; do
    number=${line%%:*}
    text=${line#*:}
    if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      target=$(layer_of "${BASH_REMATCH[1]}")
      # A name without a layer's folder is not one of the repository's layers.
      [[ -n $target ]] || continue
    elif [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<Q ]]; then
      target=Qt
    else
      continue
    fi
    if [[ $ok != *" $target "* ]]; then
      echo "$rel:$number: $from includes $target: ${text#"${text%%[![:space:]]*}"}"
      faults=$((faults + 1))
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file")
done < <(find "$root/paths" "$root/player" "$root/kit" "$root/library" "$root/about" \
           -type f \( -name '*.h' -o -name '*.cpp' \) -print0 2>/dev/null)

if ((faults > 0)); then
  echo "$faults include(s) run against the direction of the layers"
  exit 1
fi
echo "the layers include only downward"
