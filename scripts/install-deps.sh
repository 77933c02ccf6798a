#!/usr/bin/env bash
# Installs the Debian 12 packages the engine, the editor and the tests need
# (only those that are missing). Run as root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  lld                                # scripts/test.sh links its builds with it: links in half the time
  libgl1-mesa-dev libglu1-mesa-dev libglew-dev libglfw3-dev
  libpng-dev libjpeg-dev
  libstb-dev                         # the tests' and benchmarks' image writers
  libgtest-dev libbenchmark-dev
  libx11-dev libxrandr-dev
  qt6-base-dev libqt6opengl6-dev qt6-qpa-plugins
  xvfb xauth xdotool
  gdk-pixbuf-tests                   # test input only: BMP/TGA reference images
  assimp-utils                       # tests only: an independent reader for 3DS files
  clang-14 libclang-rt-14-dev        # the fuzz targets: clang with libFuzzer and the sanitizers
  llvm-14                            # llvm-symbolizer, for the fuzz targets' stacks
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "== installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "== all packages present"
fi
