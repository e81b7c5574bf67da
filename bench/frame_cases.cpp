// Our whole demo tick against llvmpipe drawing the same faces of the same
// frames:
//   frame/<mode>/ss<k>            ours, the machine's hardware threads
//   frame_threads_1/<mode>/ss<k>  ours on one thread
//   llvmpipe/<mode>/ss<k>         llvmpipe, its default threads
//   frame_1080p/..., llvmpipe_1080p/...  a 1920 x 1080 viewport, keys 0-2
// Ours run as the programs do: the enlarged frame in scratch bands.
//
// Both run whole 48-tick animation cycles, so every frame of the animation
// counts once (the median of three runs is reported); the first cycle is run
// untimed (it pays the first touch of
// the frames and llvmpipe's shader compilation).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "cases.h"
#include "demo_run.h"
#include "osmesa_peer.h"
#include "peer_capture.h"

namespace world3d::bench {

namespace {

// Each case is run this many times and reported by its median, which a
// passing disturbance on the machine does not move.
constexpr int Repetitions = 3;

// Whole cycles per case: more at the cheap keys, one at the costly ones.
int64_t TimedTicks(int32_t key) { return int64_t(CycleTicks) * (key < 3 ? 8 >> key : 1); }

// The 1920 x 1080 viewport, and its keys.
constexpr RunShape kFullHd{.width = 1920, .height = 1080};
constexpr int32_t FullHdKeys = 3;
int64_t FullHdTicks(int32_t key) { return int64_t(CycleTicks) * (key == 0 ? 2 : 1); }

std::string CaseName(const std::string& family, DrawMode mode, int32_t key) {
  return family + "/" + ModeName(mode) + "/ss" + std::to_string(key);
}

void SetFrameCounters(benchmark::State& state, int32_t key, const RunShape& shape) {
  const double factor = FactorOfKey(key);
  state.counters["factor"] = factor;
  state.counters["frame_MB"] = shape.width * factor * shape.height * factor * 4 / 1e6;
}

void OurTick(benchmark::State& state, DrawMode mode, int32_t key, RunShape shape) {
  auto demo = StartDemo(mode, key, shape);
  RunTicks(*demo, CycleTicks);
  for (auto _ : state) demo->Tick();
  SetFrameCounters(state, key, shape);
  state.counters["threads"] = demo->World->Threads;
  if (const std::string messages = TakeMessages(); !messages.empty()) {
    state.SkipWithError(messages.c_str());
  }
}

void PeerTick(benchmark::State& state, DrawMode mode, int32_t key, RunShape shape) {
  TimePeerOnFlight(state, StartDemo(mode, key, shape), CycleTicks);
  SetFrameCounters(state, key, shape);
  if (const std::string messages = TakeMessages(); !messages.empty()) {
    state.SkipWithError(messages.c_str());
  }
}

void Register(const std::string& family, DrawMode mode, int32_t key, int64_t ticks,
              void (*run)(benchmark::State&, DrawMode, int32_t, RunShape), RunShape shape) {
  benchmark::RegisterBenchmark(CaseName(family, mode, key).c_str(), run, mode, key, shape)
      ->Iterations(ticks)
      ->Repetitions(Repetitions)
      ->ReportAggregatesOnly(true)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

void RegisterFrameCases() {
  for (DrawMode mode : AllModes) {
    for (int32_t key = 0; key < SuperKeys; ++key) {
      Register("frame", mode, key, TimedTicks(key), OurTick, RunShape{});
      Register("frame_threads_1", mode, key, TimedTicks(key), OurTick, RunShape{.threads = 1});
    }
    for (int32_t key = 0; key < FullHdKeys; ++key) {
      Register("frame_1080p", mode, key, FullHdTicks(key), OurTick, kFullHd);
    }
  }
}

void RegisterPeerCases(const std::string& peerFamily) {
  for (DrawMode mode : AllModes) {
    for (int32_t key = 0; key < SuperKeys; ++key) {
      Register(peerFamily, mode, key, TimedTicks(key), PeerTick, RunShape{});
    }
    // The 1080p peer at its default threads only.
    if (peerFamily != "llvmpipe") continue;
    for (int32_t key = 0; key < FullHdKeys; ++key) {
      Register("llvmpipe_1080p", mode, key, FullHdTicks(key), PeerTick, kFullHd);
    }
  }
}

}  // namespace world3d::bench
