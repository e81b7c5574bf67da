#!/usr/bin/env bash
# Installs what is missing, builds world3d into build/ and starts the demo.
set -uo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

step "install packages" install_packages "${BUILD_PACKAGES[@]}"
step "configure build/" cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DWORLD3D_BENCH=OFF \
  -DWORLD3D_PYTHON=OFF
step "build the demo" cmake --build build -j "${JOBS}" --target world3d_window
echo "==> starting build/bin/world3d"
exec build/bin/world3d
