#!/usr/bin/env bash
# Runs world3d-bench and writes docs/benchmark.md and docs/benchmark.svg.
#
# Two runs, because llvmpipe reads LP_NUM_THREADS once per process: every
# case with llvmpipe's default thread count, then the llvmpipe cases alone
# with LP_NUM_THREADS=1. Run it on a quiet machine: the ratios are only as
# good as the machine is idle. The JSON files stay in build/benchmark/.
#
# usage: bench/run.sh        (WORLD3D_BENCH names another world3d-bench,
#                             WORLD3D_BENCH_OUT another folder for the JSON)
set -euo pipefail
cd "$(dirname "$0")/.."
bench=${WORLD3D_BENCH:-build/bin/world3d-bench}
out=${WORLD3D_BENCH_OUT:-build/benchmark}
mkdir -p "${out}"
"${bench}" --benchmark_out="${out}/default.json" --benchmark_out_format=json
LP_NUM_THREADS=1 "${bench}" --benchmark_filter='^llvmpipe' \
  --benchmark_out="${out}/llvmpipe-1-thread.json" --benchmark_out_format=json
python3 bench/report.py "${out}/default.json" "${out}/llvmpipe-1-thread.json"
