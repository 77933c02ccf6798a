#!/usr/bin/env bash
# The editor's folders stand in their order of dependence (editor/CMakeLists.txt):
# a file includes from its own folder and the folders before it, never from one
# after it, so that the tree keeps reading as the architecture. Editor headers
# are named from the root ("editor/<folder>/..."), so that no include slips by.
#
#   layers_test.sh EDITOR_FOLDER
#
# Checks first that a tree with a wrong include is refused, then the given one.
set -euo pipefail

order=(model files gui app qt)

rank() {
  local i
  for i in "${!order[@]}"; do
    if [[ ${order[$i]} == "$1" ]]; then echo "$i"; return; fi
  done
  echo -1
}

# Prints every include against the order; fails when there is one.
check() {
  local editor=$1 bad=0 file rel folder own line text target used
  while IFS= read -r -d '' file; do
    rel=${file#"$editor"/}
    folder=${rel%%/*}
    own=$(rank "$folder")
    if ((own < 0)); then
      echo "editor/$rel: a source outside the folders ${order[*]}"
      bad=1
      continue
    fi
    while IFS=: read -r line text; do
      target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<<"$text")
      case $target in
        engine/* | platform/*) continue ;;
        editor/*/*) ;;
        *)
          echo "editor/$rel:$line: \"$target\": name editor headers from the root (editor/<folder>/...)"
          bad=1
          continue
          ;;
      esac
      used=${target#editor/}
      used=${used%%/*}
      if (($(rank "$used") < 0 || $(rank "$used") > own)); then
        echo "editor/$rel:$line: $folder/ includes $target, from a folder after its own (${order[*]})"
        bad=1
      fi
    done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
  done < <(find "$editor" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
  return "$bad"
}

[[ $# == 1 && -d $1 ]] || { echo "usage: $0 EDITOR_FOLDER" >&2; exit 2; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/files" "$scratch/app"
printf '#include "editor/app/start_up.h"\n' > "$scratch/files/tile_format.cpp"
printf '#include "editor/files/tile_format.h"\n#include "engine/api/voxtrel.h"\n' > "$scratch/app/start_up.cpp"
if check "$scratch" > /dev/null; then
  echo "the check let files/ include from app/"
  exit 1
fi

count=$(find "$1" -type f \( -name '*.h' -o -name '*.cpp' \) | wc -l)
check "$1"
echo "editor layers: $count files, each including only from its own folder or one before it (${order[*]})"
