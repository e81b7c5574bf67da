// floor/ss<k>: the memory floor of a frame at key k, the least any renderer
// must spend on a frame of that size: write every byte of the enlarged
// frame once (memset) and read every byte once (a summing pass), the two
// passes a supersampled frame cannot avoid (background in, reduction out).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "cases.h"
#include "demo_run.h"
#include "world3d/bitmap.h"

namespace world3d::bench {

namespace {

void MemoryFloor(benchmark::State& state, int32_t key) {
  const std::size_t side = std::size_t(ClientWidth) * FactorOfKey(key);
  const std::size_t bytes = side * side * 4;
  // The same storage as the renderer's frames (and so the same kind of
  // pages); every page is touched before timing starts.
  TBitmap frame;
  frame.SetSize(int32_t(side), int32_t(side));
  uint8_t* const begin = frame.ScanLine(0);
  std::memset(begin, 0, bytes);
  uint8_t fill = 0;
  for (auto _ : state) {
    std::memset(begin, ++fill, bytes);
    benchmark::ClobberMemory();
    uint64_t sum = 0;
    for (std::size_t i = 0; i < bytes; i += sizeof(uint64_t)) {
      uint64_t word;
      std::memcpy(&word, begin + i, sizeof word);
      sum += word;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes) * 2);
  state.counters["frame_MB"] = double(bytes) / 1e6;
}

}  // namespace

void RegisterFloorCases() {
  for (int32_t key = 0; key < SuperKeys; ++key) {
    benchmark::RegisterBenchmark(("floor/ss" + std::to_string(key)).c_str(), MemoryFloor, key)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
}

}  // namespace world3d::bench
