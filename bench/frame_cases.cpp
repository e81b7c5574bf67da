// frame/<mode>/ss<k> and llvmpipe/<mode>/ss<k>: our whole demo tick against
// llvmpipe drawing the same faces of the same frames.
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

std::string CaseName(const std::string& family, DrawMode mode, int32_t key) {
  return family + "/" + ModeName(mode) + "/ss" + std::to_string(key);
}

void SetFrameCounters(benchmark::State& state, int32_t key) {
  const double side = double(ClientWidth) * FactorOfKey(key);
  state.counters["factor"] = FactorOfKey(key);
  state.counters["frame_MB"] = side * side * 4 / 1e6;
}

void OurTick(benchmark::State& state, DrawMode mode, int32_t key) {
  auto demo = StartDemo(mode, key);
  RunTicks(*demo, CycleTicks);
  for (auto _ : state) demo->Tick();
  SetFrameCounters(state, key);
  if (const std::string messages = TakeMessages(); !messages.empty()) {
    state.SkipWithError(messages.c_str());
  }
}

void PeerTick(benchmark::State& state, DrawMode mode, int32_t key) {
  std::vector<PeerFrame> frames;
  uint8_t diffuse = 0;
  uint8_t ambient = 0;
  {
    auto demo = StartDemo(mode, key);
    for (int32_t tick = 0; tick < CycleTicks; ++tick) {
      demo->Tick();
      frames.push_back(CapturePeerFrame(*demo->World));
    }
    diffuse = demo->World->Diffuse;
    ambient = demo->World->Ambient;
  }  // our frames are released before llvmpipe allocates its own
  OSMesaPeer peer(ClientWidth * FactorOfKey(key), diffuse, ambient);
  for (const PeerFrame& frame : frames) peer.Draw(frame);
  std::size_t next = 0;
  for (auto _ : state) {
    peer.Draw(frames[next]);
    next = (next + 1) % frames.size();
  }
  SetFrameCounters(state, key);
  if (const std::string messages = TakeMessages(); !messages.empty()) {
    state.SkipWithError(messages.c_str());
  }
}

}  // namespace

void RegisterFrameCases() {
  for (DrawMode mode : AllModes) {
    for (int32_t key = 0; key < SuperKeys; ++key) {
      benchmark::RegisterBenchmark(CaseName("frame", mode, key).c_str(), OurTick, mode, key)
          ->Iterations(TimedTicks(key))
          ->Repetitions(Repetitions)
          ->ReportAggregatesOnly(true)
          ->Unit(benchmark::kMillisecond);
    }
  }
}

void RegisterPeerCases(const std::string& peerFamily) {
  for (DrawMode mode : AllModes) {
    for (int32_t key = 0; key < SuperKeys; ++key) {
      benchmark::RegisterBenchmark(CaseName(peerFamily, mode, key).c_str(), PeerTick, mode, key)
          ->Iterations(TimedTicks(key))
          ->Repetitions(Repetitions)
          ->ReportAggregatesOnly(true)
          ->Unit(benchmark::kMillisecond);
    }
  }
}

}  // namespace world3d::bench
