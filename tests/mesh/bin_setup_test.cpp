// The set-up pass's batch rejections: the SIMD form on every target this
// processor runs against the plain one (SetupCorners), triangle by
// triangle, on slivers and specks between sample centres, edges through
// sample centres, both windings and corners at the ends of the drawn range.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "engine/mesh/bin_setup.h"
#include "engine/mesh/depth_rows.h"
#include "engine/mesh/mesh_raster.h"

namespace world3d {
namespace {

using namespace mesh;

struct Spread {
  const char* name;
  int32_t centre;  // corners near (centre, centre), fixed point
  int32_t reach;   // each corner within +-reach of it
  bool onSamples;  // corners on sample centres (edges through them)
};

// The largest drawn corner coordinate: the guard band and a little.
constexpr int32_t kFar = (1 << 29) + 512;

TEST(BinSetup, SimdBatchesBinAsThePlainOnes) {
  const Spread spreads[] = {
      {"specks", 20 * kSub, 3 * kSub, false},
      {"on_sample_centres", 20 * kSub, 3 * kSub, true},
      {"small", 300 * kSub, 40 * kSub, false},
      {"frame_edge", 0, 5 * kSub, false},
      {"huge", 0, kFar, false},
  };
  FrameSetup s;
  s.samplesX = 640;
  s.samplesY = 480;
  std::mt19937 random(7);
  for (const Spread& spread : spreads) {
    std::uniform_int_distribution<int32_t> offset(-spread.reach, spread.reach);
    for (bool cull : {true, false}) {
      s.cullBackFaces = cull;
      for (int round = 0; round < 200; ++round) {
        BinBatch plain;
        plain.count = 1 + round % kBinBatch;
        for (int32_t j = 0; j < plain.count; ++j) {
          for (int i = 0; i < 3; ++i) {
            int64_t x = int64_t(spread.centre) + offset(random);
            int64_t y = int64_t(spread.centre) + offset(random);
            if (spread.onSamples) {
              x = x / kSub * kSub + kSub / 2;
              y = y / kSub * kSub + kSub / 2;
            }
            plain.x[i][j] = int32_t(std::clamp<int64_t>(x, -kFar, kFar));
            plain.y[i][j] = int32_t(std::clamp<int64_t>(y, -kFar, kFar));
          }
        }
        BinBatchPlain(s, plain);
        for (int64_t target : SimdTargets()) {
          BinBatch simd = plain;
          UseOnlySimdTarget(target);
          BinBatchSimd(s, simd);
          UseOnlySimdTarget(0);
          for (int32_t j = 0; j < plain.count; ++j) {
            ASSERT_EQ(plain.keep[j] != 0, simd.keep[j] != 0)
                << spread.name << " cull " << cull << " lane " << j << " on "
                << SimdTargetName(target);
            if (!plain.keep[j]) continue;
            ASSERT_EQ(plain.x0[j], simd.x0[j]) << spread.name << " on " << SimdTargetName(target);
            ASSERT_EQ(plain.y0[j], simd.y0[j]) << spread.name << " on " << SimdTargetName(target);
            ASSERT_EQ(plain.x1[j], simd.x1[j]) << spread.name << " on " << SimdTargetName(target);
            ASSERT_EQ(plain.y1[j], simd.y1[j]) << spread.name << " on " << SimdTargetName(target);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace world3d
