#!/usr/bin/env bash
# Checks the direction of the dependencies between the layers over the #include lines of every
# source file, and prints each include that runs against it. Exit code 0 when none does.
#
#   bash scripts/check_layers.sh [ROOT]     (ROOT: the repository, by default this script's)
#
# A file's layer is its folder; an include's layer is the folder of the path it names
# ("tables/dbf/x.h" is tables/dbf). Each layer may include its own folder and the layers listed
# for it below (a layer listed stands for its subfolders too: "kit" admits "kit/media") and
# nothing else of the repository; Qt (<Q...>) only where the list says so. Inside the table
# engine the parts keep their order: io, dbf, workarea, cdx, each using only those before it,
# and memvar only io. The library and About windows reach the engine only through its public
# headers (public_tables). The program's own folders are checked; tools, tests, fuzz targets and
# benchmarks may use any layer. In those folders, too, each header name is used once.
set -uo pipefail
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)

# The layers, most specific folder first.
layers=(tables/io tables/dbf tables/workarea tables/cdx tables/memvar tables runtime commands
        native player/playback player/names player kit/media kit library about paths)

# What each layer may include besides itself.
engine_base="runtime paths"
declare -A allowed=(
  [paths]=""
  [runtime]="paths"
  [tables/io]="$engine_base"
  [tables/dbf]="tables/io $engine_base"
  [tables/workarea]="tables/dbf tables/io $engine_base"
  [tables/cdx]="tables/workarea tables/dbf tables/io $engine_base"
  [tables/memvar]="tables/io $engine_base"
  [tables]="$engine_base"
  [commands]="tables runtime paths"
  [native]="runtime paths"
  [player/names]=""
  [kit/media]="paths"
  [kit]="kit/media paths Qt"
  [player/playback]="kit player/names commands tables runtime paths"
  [library]="kit commands native tables runtime paths"
  [about]="kit runtime paths"
  [player]="library about player/playback player/names kit commands native tables runtime paths
            Qt"
)

# The engine's public face: the table operations, the index operations and the .MEM store, by
# the names the program calls them. The layers listed in facade_only reach the engine only here.
public_tables=" tables/workarea/commands.h tables/cdx/orders.h tables/memvar/memvar.h "
facade_only=" library about "

layer_of() {
  local path=$1 l
  for l in "${layers[@]}"; do
    if [[ $path == "$l"/* ]]; then
      echo "$l"
      return
    fi
  done
}

# Whether layer $1 may include layer $2.
admits() {
  local from=$1 target=$2 l
  [[ $target == "$from" ]] && return 0
  for l in ${allowed[$from]}; do
    [[ $target == "$l" || $target == "$l"/* ]] && return 0
  done
  return 1
}

faults=0
report() {  # FILE LINE WHAT TEXT
  echo "$1:$2: $3: ${4#"${4%%[![:space:]]*}"}"
  faults=$((faults + 1))
}

folders=()
for f in paths runtime tables commands native player kit library about; do
  [[ -d $root/$f ]] && folders+=("$root/$f")
done
while IFS= read -r -d '' file; do
  rel=${file#"$root"/}
  from=$(layer_of "$rel")
  [[ -n $from ]] || continue
  while IFS= read -r line; do
    number=${line%%:*}
    text=${line#*:}
    if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      name=${BASH_REMATCH[1]}
      target=$(layer_of "$name")
      # A name without a layer's folder is not one of the repository's layers.
      [[ -n $target ]] || continue
    elif [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<Q ]]; then
      name=Qt
      target=Qt
    else
      continue
    fi
    if ! admits "$from" "$target"; then
      report "$rel" "$number" "$from includes $target" "$text"
    elif [[ $facade_only == *" $from "* && $target == tables* && $public_tables != *" $name "* ]]
    then
      report "$rel" "$number" "$from includes an engine internal (not a public header)" "$text"
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file")
done < <(find "${folders[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | LC_ALL=C sort -z)

# Each header name once in the program's folders, so that a name alone says which file it is.
while IFS= read -r name; do
  where=$(find "${folders[@]}" -type f -name "$name" | sed "s|^$root/||" | LC_ALL=C sort | xargs)
  echo "$name: header name used more than once: $where"
  faults=$((faults + 1))
done < <(find "${folders[@]}" -type f -name '*.h' -printf '%f\n' | LC_ALL=C sort | uniq -d)

if ((faults > 0)); then
  echo "$faults fault(s): includes against the direction of the layers, or header names used twice"
  exit 1
fi
echo "the layers include only downward and every header name is used once"
