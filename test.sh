#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite
# twice: an optimised gcc build in build/, and a clang build with
# AddressSanitizer and UndefinedBehaviorSanitizer in build/sanitize/ that
# adds the libFuzzer targets, each run for a bounded time from its seed
# corpus (two compilers, and every test under the sanitizers). After the
# optimised build, the library is installed into a temporary prefix and the
# example program is built against it through its CMake package and through
# pkg-config. Last, the tests that draw frames on several threads run once
# more under ThreadSanitizer, in build/tsan/. All must pass.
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
# clang, so that libFuzzer is at hand. -O1 with line tables: the sanitized
# tests run about twice as fast as at -O0, and reports still name lines.
step "configure build/sanitize (clang, ASan+UBSan, libFuzzer)" \
  env CC=clang CXX=clang++ cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug \
  "-DCMAKE_C_FLAGS_DEBUG=-O1 -gline-tables-only" "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -gline-tables-only" \
  -DWORLD3D_SANITIZE=ON -DWORLD3D_FUZZ=ON -DWORLD3D_BENCH=OFF -DWORLD3D_PYTHON=OFF
step "build build/sanitize" cmake --build build/sanitize -j "${JOBS}"
step "test build/sanitize" ctest --test-dir build/sanitize --output-on-failure -j "${JOBS}"

# Runs a GoogleTest program's tests in JOBS shards side by side, each
# shard's output printed when it ends; fails when any shard fails.
run_in_shards() {
  local program=$1 status=0 shard
  local pids=() logs=()
  for ((shard = 0; shard < JOBS; shard++)); do
    logs+=("$(mktemp)")
    GTEST_TOTAL_SHARDS=${JOBS} GTEST_SHARD_INDEX=${shard} "${program}" >"${logs[shard]}" 2>&1 &
    pids+=($!)
  done
  for shard in "${!pids[@]}"; do
    wait "${pids[shard]}" || status=1
    cat "${logs[shard]}"
    rm -f "${logs[shard]}"
  done
  return "${status}"
}

# ThreadSanitizer: the tests whose frames are drawn on 1 to 8 threads (the
# band drawer, the pool, the flights at every key, the failing scenes at
# every level, kept and scratch, the viewer's frames) and the model build on
# a pool (derivations, edge list, loaded meshes and files, the viewer's loads
# on its worker), run whole, on frames a quarter the side
# that keep the step to a minute or two, one shard per core side by side. Only
# their program is built.
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
step "configure build/tsan (ThreadSanitizer)" \
  cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWORLD3D_TSAN=ON \
  -DWORLD3D_APPS=OFF -DWORLD3D_BENCH=OFF -DWORLD3D_THREADED_TEST_SHRINK=4
step "build build/tsan" cmake --build build/tsan -j "${JOBS}" --target world3d_threaded_tests
step "test build/tsan (threaded frames)" run_in_shards build/tsan/bin/world3d_threaded_tests
step_summary
