// llvmpipe drawing the mesh_frame_textured frames (mesh_cases.cpp):
//
//   mesh_llvmpipe_textured/<mode>/ss<k>   the 100,000-face textured sphere
//       at keys 0 to 2, turning a little every frame, through
//       TexturedMeshPeer (textured_mesh_peer.h): the same mesh, texture
//       levels, camera, light and turns as ours, flat, Gouraud and Phong
//
// Key k is a frame of 1920 * 2^k x 1080 * 2^k pixels, as many samples as
// ours at that key; llvmpipe's frame is not filtered down to 1920 x 1080
// and its level of detail is that of its own, finer pixels (ours is taken
// per output pixel), so at keys 1 and 2 it reads finer levels than ours.
#include <benchmark/benchmark.h>

#include <exception>
#include <string>

#include "cases.h"
#include "demo_run.h"
#include "textured_mesh_peer.h"

namespace world3d::bench {

namespace {

TMeshShading ShadingOf(DrawMode mode) {
  switch (mode) {
    case DrawMode::Flat: return TMeshShading::Flat;
    case DrawMode::Phong: return TMeshShading::Phong;
    default: return TMeshShading::Gouraud;
  }
}

void TexturedPeerFrame(benchmark::State& state, DrawMode mode, int32_t key) {
  const int32_t factor = 1 << key;
  const auto mesh = TexturedSphereOf(250, 201);
  const MeshFrameScene scene = MeshFrameSceneAt(factor);
  try {
    TexturedMeshPeer peer(MeshFrameWidth * factor, MeshFrameHeight * factor, *mesh,
                          ShadingOf(mode), scene.Ambient, scene.Diffuse);
    double angle = 0.0;
    for (int i = 0; i < 2; ++i) peer.Draw(MeshFrameTurn(angle), scene.Camera, scene.Light);
    for (auto _ : state) {
      angle += 0.01;
      peer.Draw(MeshFrameTurn(angle), scene.Camera, scene.Light);
    }
  } catch (const std::exception& failure) {
    state.SkipWithError(failure.what());
    return;
  }
  state.counters["factor"] = factor;
  state.counters["faces"] = double(mesh->TriangleCount());
}

}  // namespace

void RegisterTexturedPeerCases() {
  for (DrawMode mode : AllModes) {
    if (mode == DrawMode::Wireframe) continue;
    for (int32_t key = 0; key < 3; ++key) {
      const std::string name =
          std::string("mesh_llvmpipe_textured/") + ModeName(mode) + "/ss" + std::to_string(key);
      benchmark::RegisterBenchmark(name.c_str(), TexturedPeerFrame, mode, key)
          ->Iterations(8)
          ->Repetitions(3)
          ->ReportAggregatesOnly(true)
          ->Unit(benchmark::kMillisecond);
    }
  }
}

}  // namespace world3d::bench
