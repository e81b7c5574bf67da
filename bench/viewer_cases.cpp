// The model viewer's own frame path, without a display:
//
//   viewer_frame_1m/<mode>/ss<k>   one frame of the 1,000,000-face sphere
//       at 1920 x 1080 as the viewer draws it after a drag of 4 pixels
//       (the camera turned, the gradient, the mesh renderer on all hardware
//       threads), then copied into an RGB888 texture's buffer as the window
//       presents it; keys 0 and 2
//
// Counters: the frames a second on the clock (fps) and the threads. The window adds only
// SDL's own copy of the texture to the screen.
#include <benchmark/benchmark.h>

#include <vector>

#include "cases.h"
#include "demo_run.h"
#include "parallel/thread_count.h"
#include "viewer/orbit_camera.h"
#include "viewer/texture_rows.h"
#include "viewer/viewer_frame.h"
#include "viewer/viewer_model.h"

namespace world3d::bench {

namespace {

constexpr int32_t Width = 1920, Height = 1080;

void ViewerFrameCase(benchmark::State& state, DrawMode mode, int32_t key) {
  ViewerModel model;
  std::string reason;
  if (!PlaceViewerModel(SphereOf(1000, 501), "sphere.stl", model, reason)) {
    state.SkipWithError(reason.c_str());
    return;
  }
  ViewerFrame frame(0);
  frame.SetModel(model);
  OrbitCamera camera(OrbitView{30, 20, 1}, ViewerModelRadius);
  ViewerLook look;
  look.Shading = mode == DrawMode::Flat    ? TMeshShading::Flat
                 : mode == DrawMode::Phong ? TMeshShading::Phong
                                           : TMeshShading::Gouraud;
  look.SuperSampleKey = uint8_t(key);
  TBitmap picture;
  // The texture's buffer: SDL's pitch is the row's bytes for RGB888.
  std::vector<uint8_t> texture(std::size_t(Width) * Height * 4);
  for (int i = 0; i < 2; ++i) frame.Draw(camera, look, {Width, Height}, picture);  // warm
  for (auto _ : state) {
    camera.Orbit(4, 0);
    frame.Draw(camera, look, {Width, Height}, picture);
    CopyFrameRows(picture, texture.data(), Width * 4);
    benchmark::DoNotOptimize(texture.data());
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["threads"] = ResolveThreads(0);
}

}  // namespace

void RegisterViewerCases() {
  for (DrawMode mode : {DrawMode::Gouraud, DrawMode::Flat}) {
    for (int32_t key : {0, 2}) {
      const std::string name =
          std::string("viewer_frame_1m/") + ModeName(mode) + "/ss" + std::to_string(key);
      benchmark::RegisterBenchmark(name.c_str(), ViewerFrameCase, mode, key)
          ->Iterations(8)
          ->Repetitions(3)
          ->ReportAggregatesOnly(true)
          ->UseRealTime()  // frames a second on the clock, not the calling thread's CPU
          ->Unit(benchmark::kMillisecond);
    }
  }
}

}  // namespace world3d::bench
