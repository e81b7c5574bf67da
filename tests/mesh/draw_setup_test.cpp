// The drawing set-up of a tile's entries: the SIMD form on every target
// this processor runs against the plain one (SetupEntry), field by field,
// for entries of two meshes in any order, both windings, corners at the
// ends of the drawn range and depths whose weights pass the float range,
// the depth planes' weights included;
// in flat shading also the triangles' light levels, the light near and at
// infinity.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <random>

#include "engine/mesh/depth_rows.h"
#include "engine/mesh/draw_setup.h"
#include "engine/mesh/mesh_raster.h"

namespace world3d {
namespace {

using namespace mesh;

// Triangles of their own three vertices each.
std::shared_ptr<const TTriangleMesh> LooseTriangles(uint32_t count) {
  TTriangleMeshData data;
  data.Positions.assign(3 * std::size_t(count), {0, 0, 0});
  data.Indices.resize(3 * std::size_t(count));
  std::iota(data.Indices.begin(), data.Indices.end(), 0u);
  return TTriangleMesh::Make(std::move(data));
}

struct Spread {
  const char* name;
  int32_t reach;     // corners within +-reach of (reach, reach), fixed point
  float wLow, wHigh; // w of each corner, spread evenly in log w
};

void ExpectSame(const FrameSetup& s, const TriangleSetup& a, const TriangleSetup& b,
                const char* what) {
  EXPECT_EQ(a.entry, b.entry) << what;
  EXPECT_EQ(a.triangle, b.triangle) << what;
  EXPECT_EQ(a.x, b.x) << what;
  EXPECT_EQ(a.y, b.y) << what;
  EXPECT_EQ(a.c, b.c) << what;
  EXPECT_EQ(a.stepX, b.stepX) << what;
  EXPECT_EQ(a.stepY, b.stepY) << what;
  EXPECT_EQ(a.bias, b.bias) << what;
  EXPECT_EQ(0, std::memcmp(a.k.data(), b.k.data(), sizeof(a.k))) << what;
  EXPECT_EQ(0, std::memcmp(a.depthK.data(), b.depthK.data(), sizeof(a.depthK))) << what;
  EXPECT_EQ(a.corner, b.corner) << what;
  EXPECT_EQ(a.x0, b.x0) << what;
  EXPECT_EQ(a.y0, b.y0) << what;
  EXPECT_EQ(a.x1, b.x1) << what;
  EXPECT_EQ(a.y1, b.y1) << what;
  EXPECT_EQ(a.piece, b.piece) << what;
  if (s.shading == TMeshShading::Flat) {
    EXPECT_EQ(0, std::memcmp(&a.flatLevel, &b.flatLevel, sizeof(float))) << what;
  }
}

TEST(DrawSetup, SimdBatchesSetUpAsThePlainOnes) {
  constexpr int32_t kFar = (1 << 29) + 512;
  const Spread spreads[] = {
      {"specks", 4 * kSub, 1.0f, 50.0f},
      {"small", 200 * kSub, 0.05f, 1e4f},
      {"huge", kFar, 1.0f, 2.0f},
      {"weights_past_float", 2 * kSub, 1e-44f, 1e-36f},
  };
  std::vector<MeshSlot> slots(2);
  slots[0].mesh = LooseTriangles(40);
  slots[1].mesh = LooseTriangles(30);
  slots[1].firstTriangle = 40;
  slots[1].firstVertex = 120;
  FrameSetup s;
  s.samplesX = 1000;
  s.samplesY = 700;
  // The camera of the depth planes (camera-space corners are drawn at
  // random, apart from the fixed-point ones: planes of any slope).
  s.fx = 480.0;
  s.fy = 520.0;
  s.cx = 500.0;
  s.cy = 350.0;
  s.ambient = 40.0f;
  s.diffuse = 230.0f;
  FrameScratch scratch;
  VertexScratch& v = scratch.vertices;
  for (auto* a : {&v.x, &v.y, &v.z}) a->resize(210);
  v.sx.resize(210);
  v.sy.resize(210);
  FrameContext frame;
  frame.setup = &s;
  frame.slots = &slots;
  frame.scratch = &scratch;
  frame.triangles = 70;
  frame.vertices = 210;
  std::vector<uint32_t> entries(70);
  std::iota(entries.begin(), entries.end(), 0u);
  std::mt19937 random(11);
  for (const Spread& spread : spreads) {
    std::uniform_int_distribution<int32_t> at(-spread.reach, spread.reach);
    std::uniform_real_distribution<double> logW(std::log(spread.wLow), std::log(spread.wHigh));
    for (bool cull : {true, false}) {
      s.cullBackFaces = cull;
      for (int round = 0; round < 20; ++round) {
        // Flat shading every other round, the light at infinity every
        // fourth.
        s.shading = round % 2 ? TMeshShading::Flat : TMeshShading::Gouraud;
        s.lightAtInfinity = round % 4 == 3;
        s.light[0] = s.lightAtInfinity ? 0.3f : -3.0f;
        s.light[1] = s.lightAtInfinity ? 0.4f : 4.0f;
        s.light[2] = s.lightAtInfinity ? 0.866f : 6.0f;
        std::uniform_real_distribution<float> camera(-2.0f, 2.0f);
        for (std::size_t i = 0; i < 210; ++i) {
          v.x[i] = camera(random);
          v.y[i] = camera(random);
          v.sx[i] = int32_t(std::clamp<int64_t>(int64_t(spread.reach) + at(random), -kFar, kFar));
          v.sy[i] = int32_t(std::clamp<int64_t>(int64_t(spread.reach) + at(random), -kFar, kFar));
          v.z[i] = -std::clamp(float(std::exp(logW(random))), spread.wLow, spread.wHigh);
        }
        std::shuffle(entries.begin(), entries.end(), random);
        for (std::size_t first = 0; first < entries.size(); first += kDrawBatch) {
          const int32_t count = int32_t(std::min<std::size_t>(kDrawBatch, entries.size() - first));
          TriangleSetup plain[kDrawBatch];
          uint8_t plainOk[kDrawBatch];
          SetupEntriesPlain(frame, entries.data() + first, count, plain, plainOk);
          for (int64_t target : SimdTargets()) {
            TriangleSetup simd[kDrawBatch];
            uint8_t simdOk[kDrawBatch];
            UseOnlySimdTarget(target);
            SetupEntriesSimd(frame, entries.data() + first, count, simd, simdOk);
            UseOnlySimdTarget(0);
            for (int32_t j = 0; j < count; ++j) {
              ASSERT_EQ(plainOk[j], simdOk[j]) << spread.name << " on " << SimdTargetName(target);
              if (plainOk[j]) ExpectSame(s, plain[j], simd[j], spread.name);
            }
            ASSERT_FALSE(HasFailure()) << spread.name << " cull " << cull << " on "
                                       << SimdTargetName(target);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace world3d
