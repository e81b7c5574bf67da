// build/...: the model builders on their largest everyday inputs.
//   build/geo_sphere/level5   icosahedron split five times (20,480 faces,
//                             30,720 edges), with vertex normals and edges
//   build/demo_lathe          the demo's lathed solid (142 faces, 300 edges)
#include <benchmark/benchmark.h>

#include "world3d/builders.h"

namespace world3d::bench {

namespace {

void GeoSphereLevel5(benchmark::State& state) {
  for (auto _ : state) {
    T3DModel sphere;
    BuildGeoSphere(&sphere, 3, 5, 60.0, 0xFCDDDD, true, true);
    benchmark::DoNotOptimize(sphere.Edges.data());
  }
}

void DemoLathe(benchmark::State& state) {
  const TFloatArray heights{0, 16, 32, 360, 568, 616, 780, 792};
  const TFloatArray radii{26.4, 26.4, 13.6, 24, 64, 64, 33.6, 30};
  const TColorArray colors{0xFFFFFF, 0xFFFFFF, 0xFCDDDD, 0xDDDDFC, 0xDDDDFC,
                           0xDDDDFC, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
  for (auto _ : state) {
    T3DModel lathe;
    BuildSolidOfRevolution(&lathe, heights, radii, colors, 20);
    benchmark::DoNotOptimize(lathe.Faces.data());
  }
}

BENCHMARK(GeoSphereLevel5)->Name("build/geo_sphere/level5")->Unit(benchmark::kMillisecond);
BENCHMARK(DemoLathe)->Name("build/demo_lathe")->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace world3d::bench
