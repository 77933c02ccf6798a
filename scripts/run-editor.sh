#!/usr/bin/env bash
# Builds the tile editor (voxtrel-editor) and starts it in its runtime folder
# (editor/runtime/: the surface-name list, the default texture, the marker
# image and the texture tree), which it reads relative to its working
# directory. Run scripts/install-deps.sh once first (as root) on a fresh
# machine. Needs a display.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=build/release
if [[ ! -f $build/build.ninja ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOXTREL_REQUIRE_QT=ON
fi
cmake --build "$build" --target voxtrel-editor -j "$(nproc)"
cd editor/runtime
exec "$root/$build/editor/voxtrel-editor"
