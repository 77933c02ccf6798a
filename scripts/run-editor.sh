#!/usr/bin/env bash
# Builds the tile editor (voxtrel-editor) and starts it in the user's working
# folder, where it reads the surface-name list (config/surfacenames.txt), the
# default texture and the marker image (gfx/) and the texture tree (tex/), and
# where its file requesters open:
#
#   scripts/run-editor.sh [FOLDER]
#
# FOLDER defaults to ${XDG_DATA_HOME:-$HOME/.local/share}/voxtrel-editor. It is
# made when missing, and every file of editor/runtime/ that it lacks is copied
# in; a file that is there already, the user's own or changed, is never
# replaced. Tiles and textures of the user's thus stay out of the checkout.
#
# VOXTREL_EDITOR_PROGRAM names an editor that is built already: then nothing
# is built. Run scripts/install-deps.sh once first (as root) on a fresh
# machine. Needs a display.
set -euo pipefail

if (($# > 1)); then
  echo "usage: $0 [working folder]" >&2
  exit 2
fi
# The folder as the caller named it, taken from the caller's directory.
if (($# == 1)); then
  work=$(realpath -m -- "$1")
else
  work=${XDG_DATA_HOME:-$HOME/.local/share}/voxtrel-editor
fi

root=$(cd "$(dirname "$0")/.." && pwd)
runtime=$root/editor/runtime
program=${VOXTREL_EDITOR_PROGRAM:-}
if [[ -z $program ]]; then
  build=$root/build/release
  if [[ ! -f $build/build.ninja ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOXTREL_REQUIRE_QT=ON
  fi
  cmake --build "$build" --target voxtrel-editor -j "$(nproc)"
  program=$build/editor/voxtrel-editor
fi

# Adds what the folder lacks of the runtime files; replaces nothing.
mkdir -p -- "$work"
(cd "$runtime" && find . -mindepth 1 -type d -print0) |
  while IFS= read -r -d '' dir; do mkdir -p -- "$work/$dir"; done
(cd "$runtime" && find . -type f -print0) |
  while IFS= read -r -d '' file; do
    if [[ ! -e $work/$file && ! -L $work/$file ]]; then cp -p -- "$runtime/$file" "$work/$file"; fi
  done

echo "voxtrel-editor: working folder $work" >&2
cd -- "$work"
exec "$program"
