#!/usr/bin/env bash
# Builds and runs the example program examples/sphere the way an outside
# project would: world3d installed from BUILD_DIR into a temporary prefix,
# then the example built once through find_package(world3d) and once through
# pkg-config. Both programs must write the same, non-empty picture.
#
#   scripts/check_installed_library.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$1
work=$(mktemp -d)
trap 'rm -rf "${work}"' EXIT

cmake --install "${build_dir}" --prefix "${work}/prefix" > "${work}/install.log"
# Only the public headers are installed.
unexpected=$(find "${work}/prefix/include" -type f ! -path "*/include/world3d/*.h")
if [ -n "${unexpected}" ]; then
  echo "installed headers outside include/world3d: ${unexpected}" >&2
  exit 1
fi

cmake -S examples/sphere -B "${work}/cmake-build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="${work}/prefix" > "${work}/configure.log"
cmake --build "${work}/cmake-build" > "${work}/build.log"
"${work}/cmake-build/sphere" "${work}/cmake.ppm"

export PKG_CONFIG_PATH="${work}/prefix/lib/pkgconfig"
# shellcheck disable=SC2046  # the flags are separate words on purpose
g++ -O2 examples/sphere/main.cpp -o "${work}/sphere-pc" $(pkg-config --cflags --libs world3d)
"${work}/sphere-pc" "${work}/pkgconfig.ppm"

if [ ! -s "${work}/cmake.ppm" ] || ! cmp -s "${work}/cmake.ppm" "${work}/pkgconfig.ppm"; then
  echo "the two builds of the example wrote different pictures" >&2
  exit 1
fi
echo "example built through find_package and pkg-config; both wrote the same picture"
