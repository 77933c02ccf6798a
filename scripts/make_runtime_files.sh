#!/usr/bin/env bash
# Regenerates the editor's runtime folder (editor/runtime/): the surface-name
# list, the two BMP images and the texture tree's JPEG files, all drawn by
# scripts/runtime_files/make_runtime_files.cpp. Needs a C++ compiler and
# libjpeg (libjpeg-dev, in install-deps.sh). Commit the result.
set -euo pipefail
cd "$(dirname "$0")/.."
tool=$(mktemp -d)
trap 'rm -rf "$tool"' EXIT
c++ -std=c++20 -O2 -Wall -Wextra scripts/runtime_files/make_runtime_files.cpp -ljpeg -o "$tool/make_runtime_files"
"$tool/make_runtime_files" editor/runtime
find editor/runtime -type f | sort
