#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite three
# times: an optimised build in build/, a debug build with AddressSanitizer
# and UndefinedBehaviorSanitizer in build/sanitize/, and a clang build in
# build/fuzz/ that adds the libFuzzer targets, each run for a bounded time
# from its seed corpus. After the optimised build, the library is installed
# into a temporary prefix and the example program is built against it
# through its CMake package and through pkg-config. Last, the tests that
# draw frames on several threads run once more under ThreadSanitizer, in
# build/tsan/. All must pass.
set -uo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

step "install packages" install_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

step "configure build/ (optimised)" cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
step "build build/ (optimised)" cmake --build build -j "${JOBS}"
step "test build/ (optimised)" ctest --test-dir build --output-on-failure -j "${JOBS}"
step "install the library and build the example as an outside project" \
  scripts/check_installed_library.sh build

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
step "configure build/sanitize (debug, ASan+UBSan)" \
  cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DWORLD3D_SANITIZE=ON -DWORLD3D_BENCH=OFF
step "build build/sanitize" cmake --build build/sanitize -j "${JOBS}"
step "test build/sanitize" ctest --test-dir build/sanitize --output-on-failure -j "${JOBS}"

# clang, so that libFuzzer is at hand; its regular tests show that the code
# also builds and passes with a second compiler.
step "configure build/fuzz (clang, libFuzzer)" \
  env CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=Release \
  -DWORLD3D_FUZZ=ON -DWORLD3D_BENCH=OFF -DWORLD3D_PYTHON=OFF
step "build build/fuzz" cmake --build build/fuzz -j "${JOBS}"
step "test build/fuzz" ctest --test-dir build/fuzz --output-on-failure -j "${JOBS}"

# ThreadSanitizer: the tests whose frames are drawn on 1 to 8 threads (the
# band drawer, the pool, the flights at every key, the failing scenes at
# every level, kept and scratch) and the model build on a pool (derivations,
# edge list, loaded meshes and files), run whole, on frames a quarter the side
# that keep the step to a minute or two. Only their program is built.
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
step "configure build/tsan (ThreadSanitizer)" \
  cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWORLD3D_TSAN=ON \
  -DWORLD3D_APPS=OFF -DWORLD3D_BENCH=OFF -DWORLD3D_THREADED_TEST_SHRINK=4
step "build build/tsan" cmake --build build/tsan -j "${JOBS}" --target world3d_threaded_tests
step "test build/tsan (threaded frames)" build/tsan/bin/world3d_threaded_tests
step_summary
