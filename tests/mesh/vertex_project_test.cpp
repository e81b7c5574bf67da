// The vertex projection: the SIMD form on every target this processor
// runs against the plain one, vertex by vertex and bit by bit, for
// vertices in front, behind and across the near plane, past the guard
// band and past the float range (infinities and NaN on the way).
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/mesh/depth_rows.h"
#include "engine/mesh/vertex_project.h"

namespace world3d {
namespace {

using namespace mesh;

struct Case {
  const char* name;
  float reach;   // positions within +-reach of the origin
  double scale;  // the transform's scale
};

TEST(VertexProject, SimdRunsProjectAsThePlainOnes) {
  const Case cases[] = {
      {"in_view", 1.0f, 1.0},
      {"around_the_eye", 3.0f, 1.0},
      {"past_the_guard_band", 1e7f, 1.0},
      {"past_the_float_range", 1e30f, 1e300},
  };
  FrameSetup s;
  s.fx = 800.0;
  s.fy = 790.0;
  s.cx = 320.5;
  s.cy = 240.25;
  s.nearW = 0.05;
  std::mt19937 random(5);
  for (const Case& c : cases) {
    std::uniform_real_distribution<float> at(-c.reach, c.reach);
    std::uniform_real_distribution<double> turn(-1.0, 1.0);
    SlotFrame f;
    for (int r = 0; r < 3; ++r) {
      for (int k = 0; k < 3; ++k) f.a[r][k] = c.scale * ((r == k ? 1.0 : 0.0) + 0.3 * turn(random));
      f.b[r] = r == 2 ? -2.0 : 0.1 * turn(random);
    }
    // Counts that leave a part of a vector and of a block.
    for (std::size_t count : {std::size_t(1), std::size_t(7), std::size_t(64), std::size_t(203)}) {
      std::vector<TPoint3f> positions(count);
      for (TPoint3f& p : positions) p = {at(random), at(random), at(random)};
      struct Out {
        std::vector<float> x, y, z;
        std::vector<int32_t> sx, sy;
        explicit Out(std::size_t n) : x(n), y(n), z(n), sx(n), sy(n) {}
        ProjectedRun Run() { return {x.data(), y.data(), z.data(), sx.data(), sy.data()}; }
      };
      Out plain(count);
      ProjectVerticesPlain(s, f, positions.data(), count, plain.Run());
      for (int64_t target : SimdTargets()) {
        Out simd(count);
        UseOnlySimdTarget(target);
        ProjectVerticesSimd(s, f, positions.data(), count, simd.Run());
        UseOnlySimdTarget(0);
        const char* where = SimdTargetName(target);
        for (auto [a, b] : {std::pair{&plain.x, &simd.x}, {&plain.y, &simd.y}, {&plain.z, &simd.z}}) {
          ASSERT_EQ(0, std::memcmp(a->data(), b->data(), count * sizeof(float)))
              << c.name << " " << count << " on " << where;
        }
        ASSERT_EQ(plain.sx, simd.sx) << c.name << " " << count << " on " << where;
        ASSERT_EQ(plain.sy, simd.sy) << c.name << " " << count << " on " << where;
      }
    }
  }
}

}  // namespace
}  // namespace world3d
