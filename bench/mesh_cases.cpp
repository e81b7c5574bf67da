// The mesh renderer (TMeshRenderer, src/engine/mesh) on the benchmark's spheres:
//
//   mesh_frame/<mode>/ss<k>             one frame of the 100,000-face sphere
//       at 1920 x 1080, keys 0 to 2 (factor 1, 2, 4), on all hardware
//       threads; the sphere turns a little every frame
//   mesh_frame_threads_1/<mode>/ss<k>   the same on one thread
//   mesh_frame_1m/<mode>/ss<k>          the 1,000,000-face sphere
//   mesh_frame_1m_threads_1/<mode>/ss<k>
//   mesh_frame_textured/<mode>/ss<k>, mesh_frame_1m_textured/<mode>/ss0
//       the spheres with texture coordinates and a 1024 x 1024 image (the
//       100,000-face one at keys 0 to 2, against llvmpipe's
//       mesh_llvmpipe_textured, textured_peer_cases.cpp)
//
// The sphere is the one model_cases.cpp builds (SphereMesh), made into a
// TTriangleMesh directly (no T3DModel), filling about 80% of the frame's
// height as the demo frames it; llvmpipe's figures for the same spheres
// and frames are model_llvmpipe*/ (model_cases.cpp). Counters: the mesh's
// bytes and the renderer's per-frame scratch per triangle (bytes_per_tri),
// the threads.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "cases.h"
#include "demo_run.h"
#include "parallel/thread_count.h"
#include "sphere_files.h"
#include "world3d/mesh_renderer.h"
#include "world3d/texture.h"

namespace world3d::bench {

std::shared_ptr<const TTriangleMesh> SphereOf(int32_t segments, int32_t stacks) {
  static std::shared_ptr<const TTriangleMesh> kept;
  static int32_t keptSegments = 0;
  if (keptSegments != segments) {
    kept.reset();
    const ImportedMesh sphere = SphereMesh(segments, stacks);
    TTriangleMeshData data;
    data.Positions.reserve(sphere.Positions.size());
    for (const PlacedPoint& p : sphere.Positions) {
      data.Positions.push_back({float(p.X), float(p.Y), float(p.Z)});
    }
    std::size_t at = 0;
    for (uint32_t size : sphere.FaceSizes) {
      for (uint32_t k = 1; k + 1 < size; ++k) {
        data.Indices.insert(data.Indices.end(), {sphere.Corners[at], sphere.Corners[at + k],
                                                 sphere.Corners[at + k + 1]});
      }
      at += size;
    }
    kept = TTriangleMesh::Make(std::move(data));
    keptSegments = segments;
  }
  return kept;
}

MeshFrameScene MeshFrameSceneAt(int32_t factor) {
  // Unit sphere, its diameter 80% of the height: distance d with
  // f / sqrt(d^2 - 1) = 0.4 H.
  const double f = 1200.0, h = MeshFrameHeight;
  const double d = std::sqrt(1.0 + (f / (0.4 * h)) * (f / (0.4 * h)));
  MeshFrameScene scene;
  scene.Camera.Fx = scene.Camera.Fy = f * factor;
  scene.Camera.Cx = MeshFrameWidth * factor / 2.0;
  scene.Camera.Cy = MeshFrameHeight * factor / 2.0;
  scene.Camera.Position = {0, 0, d};
  scene.Camera.Near = 0.05;
  return scene;
}

TMeshTransform MeshFrameTurn(double angle) {
  TMeshTransform t;
  const double c = std::cos(angle), s = std::sin(angle);
  t.M = {{{c, 0, s, 0}, {0, 1, 0, 0}, {-s, 0, c, 0}}};
  return t;
}

// The same sphere with texture coordinates from longitude and latitude and
// a 1024 x 1024 image (a hashed pattern, so no level of it is flat).
std::shared_ptr<const TTriangleMesh> TexturedSphereOf(int32_t segments, int32_t stacks) {
  static std::shared_ptr<const TTriangleMesh> kept;
  static int32_t keptSegments = 0;
  if (keptSegments != segments) {
    kept.reset();
    const auto sphere = SphereOf(segments, stacks);
    TTriangleMeshData data;
    data.Positions = sphere->Positions();
    data.Indices = sphere->Indices();
    data.Normals = sphere->VertexNormals();
    for (const TPoint3f& p : data.Positions) {
      data.TexCoords.push_back({float(std::atan2(p.Z, p.X) / 6.283185307179586 + 0.5),
                                float(p.Y * 0.5f + 0.5f)});
    }
    TTextureData image{1024, 1024, std::vector<uint8_t>(std::size_t(1024) * 1024 * 4)};
    uint32_t hash = 2166136261u;
    for (uint8_t& c : image.Pixels) {
      hash = (hash ^ 0x9E) * 16777619u;
      c = uint8_t(hash >> 24);
    }
    TMeshMaterial material;
    material.BaseColorTexture = TTexture::Make(std::move(image));
    data.Materials.push_back(std::move(material));
    kept = TTriangleMesh::Make(std::move(data));
    keptSegments = segments;
  }
  return kept;
}

namespace {

constexpr int32_t Width = MeshFrameWidth, Height = MeshFrameHeight;

std::size_t MeshBytes(const TTriangleMesh& m) {
  return m.Positions().capacity() * sizeof(TPoint3f) + m.VertexNormals().capacity() * sizeof(TPoint3f) +
         (m.Indices().capacity() + m.FaceColors().capacity() + m.VertexColors().capacity() +
          m.FaceNumbers().capacity()) * sizeof(uint32_t);
}

TMeshShading ShadingOf(DrawMode mode) {
  switch (mode) {
    case DrawMode::Flat: return TMeshShading::Flat;
    case DrawMode::Phong: return TMeshShading::Phong;
    default: return TMeshShading::Gouraud;
  }
}

void MeshFrame(benchmark::State& state, DrawMode mode, int32_t key, int32_t segments,
               int32_t stacks, int32_t threads, bool textured) {
  auto mesh = textured ? TexturedSphereOf(segments, stacks) : SphereOf(segments, stacks);
  TMeshRenderer r;
  r.AddMesh(mesh);
  const MeshFrameScene scene = MeshFrameSceneAt(1);
  r.Camera = scene.Camera;
  r.LightPosition = scene.Light;
  r.Ambient = scene.Ambient;
  r.Diffuse = scene.Diffuse;
  r.Shading = ShadingOf(mode);
  r.Supersampling = 1 << key;
  r.Threads = threads;
  TBitmap color;
  TMeshFrameOutputs out{&color};
  double angle = 0.0;
  for (int i = 0; i < 2; ++i) r.Render(Width, Height, out);  // warm the scratch
  for (auto _ : state) {
    angle += 0.01;
    r.SetTransform(0, MeshFrameTurn(angle));
    r.Render(Width, Height, out);
  }
  state.counters["factor"] = 1 << key;
  state.counters["faces"] = double(mesh->TriangleCount());
  state.counters["threads"] = ResolveThreads(threads);
  state.counters["bytes_per_tri"] =
      double(MeshBytes(*mesh) + r.ScratchBytes()) / double(mesh->TriangleCount());
}

}  // namespace

void RegisterMeshCases() {
  struct Size {
    const char* family;
    int32_t segments, stacks;
  };
  for (const Size& size : {Size{"mesh_frame", 250, 201}, Size{"mesh_frame_1m", 1000, 501}}) {
    for (int32_t threads : {0, 1}) {
      const std::string family = std::string(size.family) + (threads == 1 ? "_threads_1" : "");
      for (DrawMode mode : AllModes) {
        if (mode == DrawMode::Wireframe) continue;
        for (int32_t key = 0; key < 3; ++key) {
          const std::string name = family + "/" + ModeName(mode) + "/ss" + std::to_string(key);
          benchmark::RegisterBenchmark(name.c_str(), MeshFrame, mode, key, size.segments,
                                       size.stacks, threads, false)
              ->Iterations(8)
              ->Repetitions(3)
              ->ReportAggregatesOnly(true)
              ->Unit(benchmark::kMillisecond);
        }
      }
    }
    // The same frames textured, all threads: keys 0 to 2 for the 100,000
    // faces (llvmpipe's textured frames are measured at those), key 0 for
    // the million.
    const int32_t texturedKeys = size.segments == 250 ? 3 : 1;
    for (DrawMode mode : AllModes) {
      if (mode == DrawMode::Wireframe) continue;
      for (int32_t key = 0; key < texturedKeys; ++key) {
        const std::string name = std::string(size.family) + "_textured/" + ModeName(mode) +
                                 "/ss" + std::to_string(key);
        benchmark::RegisterBenchmark(name.c_str(), MeshFrame, mode, key, size.segments,
                                     size.stacks, 0, true)
            ->Iterations(8)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
}

}  // namespace world3d::bench
