// The limit estimate beside the mesh renderer's frames (mesh_cases.cpp):
// what any tiled renderer must spend on a 1920 x 1080 frame, measured on
// this machine with plain loops on all hardware threads.
//
//   mesh_floor/samples/ss<k>   every sample of the frame at key k (factor
//       2^k a side) gets its depth and colour cleared, written and read once
//       in tiles of 64 x 64 samples that stay in cache, and every pixel of
//       the frame is written once to memory: the frame's memory floor
//   mesh_floor/setup/<faces>   every triangle of the benchmark's sphere set
//       up once: its three corners projected (one 4 x 4 product and a divide
//       per vertex, each vertex once), its edge equations, area and bounds
//       stored (48 bytes a triangle), the set-up floor
//
// The report adds the two as the frame's floor, so each mesh_frame case
// reads as a distance from it. Neither draws a picture: they are the parts
// of a frame no renderer can skip.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cases.h"
#include "demo_run.h"
#include "parallel/chunked_run.h"
#include "parallel/thread_count.h"
#include "parallel/worker_pool.h"
#include "world3d/triangle_mesh.h"

namespace world3d::bench {

namespace {

constexpr int32_t Width = 1920, Height = 1080, TileSamplesSide = 64;

void SampleFloor(benchmark::State& state, int32_t key) {
  const int32_t factor = FactorOfKey(key);
  const int32_t TileSide = TileSamplesSide / factor;  // in pixels
  const std::size_t tileSamples = std::size_t(TileSamplesSide) * TileSamplesSide;
  const int32_t tilesX = (Width + TileSide - 1) / TileSide;
  const int32_t tilesY = (Height + TileSide - 1) / TileSide;
  const int32_t threads = ResolveThreads(0);
  WorkerPool pool(threads);
  std::vector<uint32_t> frame(std::size_t(Width) * Height, 0);
  // One tile's samples per worker, reused frame after frame as a renderer's
  // scratch is.
  std::vector<std::vector<float>> depth(threads, std::vector<float>(tileSamples));
  std::vector<std::vector<uint32_t>> color(threads, std::vector<uint32_t>(tileSamples));
  std::vector<uint64_t> sums(std::size_t(tilesX) * tilesY);
  uint32_t fill = 0;
  for (auto _ : state) {
    ++fill;
    std::atomic<std::size_t> nextTile{0};
    pool.Run([&](int32_t worker) {
      float* const d = depth[worker].data();
      uint32_t* const c = color[worker].data();
      for (;;) {
        const std::size_t tile = nextTile.fetch_add(1, std::memory_order_relaxed);
        if (tile >= sums.size()) return;
        std::fill(d, d + tileSamples, 1.0f);
        std::fill(c, c + tileSamples, fill);
        uint64_t sum = 0;
        for (std::size_t i = 0; i < tileSamples; ++i) sum += c[i] + uint32_t(d[i]);
        sums[tile] = sum;
        const int32_t x0 = int32_t(tile % tilesX) * TileSide;
        const int32_t y0 = int32_t(tile / tilesX) * TileSide;
        const int32_t x1 = std::min(Width, x0 + TileSide), y1 = std::min(Height, y0 + TileSide);
        for (int32_t y = y0; y < y1; ++y) {
          std::fill(&frame[std::size_t(y) * Width + x0], &frame[std::size_t(y) * Width + x1],
                    uint32_t(sum) | fill);
        }
      }
    });
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
  state.counters["factor"] = factor;
  state.counters["threads"] = threads;
}

struct TriangleSetup {
  float edgeA[3], edgeB[3], edgeC[3];
  float area;
  int16_t box[4];
};
static_assert(sizeof(TriangleSetup) == 48);

void SetupFloor(benchmark::State& state, int32_t segments, int32_t stacks) {
  const auto mesh = SphereOf(segments, stacks);
  std::vector<float> positions;
  positions.reserve(mesh->VertexCount() * 3);
  for (const TPoint3f& p : mesh->Positions()) positions.insert(positions.end(), {p.X, p.Y, p.Z});
  const std::vector<uint32_t>& indices = mesh->Indices();
  const std::size_t vertices = positions.size() / 3, triangles = indices.size() / 3;
  // The unit sphere at the mesh cases' distance and focal length: its
  // diameter 80% of the frame's height.
  const float f = 1200.0f;
  const float distance = std::sqrt(1.0f + (f / (0.4f * Height)) * (f / (0.4f * Height)));
  std::vector<float> screen(vertices * 3);
  std::vector<TriangleSetup> setups(triangles);
  WorkerPool pool(ResolveThreads(0));
  constexpr std::size_t Chunk = 16384;
  float turn = 0.0f;
  for (auto _ : state) {
    turn += 0.01f;
    const float c = std::cos(turn), s = std::sin(turn);
    RunInChunks(pool, vertices, Chunk, [&](std::size_t begin, std::size_t end, std::size_t) {
      for (std::size_t v = begin; v < end; ++v) {
        const float x = positions[3 * v], y = positions[3 * v + 1], z = positions[3 * v + 2];
        const float cx = c * x + s * z, cz = -s * x + c * z - distance;
        const float w = 1.0f / -cz;
        screen[3 * v] = Width * 0.5f + f * cx * w;
        screen[3 * v + 1] = Height * 0.5f - f * y * w;
        screen[3 * v + 2] = w;
      }
    });
    RunInChunks(pool, triangles, Chunk, [&](std::size_t begin, std::size_t end, std::size_t) {
      for (std::size_t t = begin; t < end; ++t) {
        const float* p[3] = {&screen[3 * indices[3 * t]], &screen[3 * indices[3 * t + 1]],
                             &screen[3 * indices[3 * t + 2]]};
        TriangleSetup& out = setups[t];
        for (int e = 0; e < 3; ++e) {
          const float* a = p[e];
          const float* b = p[(e + 1) % 3];
          out.edgeA[e] = a[1] - b[1];
          out.edgeB[e] = b[0] - a[0];
          out.edgeC[e] = a[0] * b[1] - a[1] * b[0];
        }
        out.area = out.edgeC[0] + out.edgeC[1] + out.edgeC[2];
        out.box[0] = int16_t(std::min({p[0][0], p[1][0], p[2][0]}));
        out.box[1] = int16_t(std::min({p[0][1], p[1][1], p[2][1]}));
        out.box[2] = int16_t(std::max({p[0][0], p[1][0], p[2][0]}));
        out.box[3] = int16_t(std::max({p[0][1], p[1][1], p[2][1]}));
      }
    });
    benchmark::DoNotOptimize(setups.data());
    benchmark::ClobberMemory();
  }
  state.counters["faces"] = double(triangles);
  state.counters["ns_per_face_core"] =
      benchmark::Counter(double(triangles) / ResolveThreads(0),
                         benchmark::Counter::kIsIterationInvariantRate |
                             benchmark::Counter::kInvert);
}

}  // namespace

void RegisterMeshFloorCases() {
  for (int32_t key = 0; key < 3; ++key) {
    benchmark::RegisterBenchmark(("mesh_floor/samples/ss" + std::to_string(key)).c_str(),
                                 SampleFloor, key)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  struct Size {
    const char* faces;
    int32_t segments, stacks;
  };
  for (const Size& size : {Size{"100000", 250, 201}, Size{"1000000", 1000, 501}}) {
    benchmark::RegisterBenchmark((std::string("mesh_floor/setup/") + size.faces).c_str(),
                                 SetupFloor, size.segments, size.stacks)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
}

}  // namespace world3d::bench
