// The vertices' normals and light levels: the SIMD form on every target
// this processor runs against the plain one, vertex by vertex and bit by
// bit, Gouraud's levels and Phong's normals, for a light near and at
// infinity and normals of every kind of length (zero, tiny, past the
// float range, no number).
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "engine/mesh/depth_rows.h"
#include "engine/mesh/vertex_light.h"

namespace world3d {
namespace {

using namespace mesh;

struct Case {
  const char* name;
  TMeshShading shading;
  bool lightAtInfinity;
  double scale;  // the normals' transform's scale
};

TEST(VertexLight, SimdRunsLightAsThePlainOnes) {
  const Case cases[] = {
      {"gouraud_near_light", TMeshShading::Gouraud, false, 1.0},
      {"gouraud_light_at_infinity", TMeshShading::Gouraud, true, 1.0},
      {"gouraud_past_the_float_range", TMeshShading::Gouraud, false, 1e300},
      {"gouraud_tiny", TMeshShading::Gouraud, false, 1e-40},
      {"phong_near_light", TMeshShading::Phong, false, 1.0},
      {"phong_past_the_float_range", TMeshShading::Phong, true, 1e300},
  };
  std::mt19937 random(11);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::uniform_real_distribution<double> turn(-1.0, 1.0);
  for (const Case& c : cases) {
    FrameSetup s;
    s.shading = c.shading;
    s.lightAtInfinity = c.lightAtInfinity;
    s.light[0] = c.lightAtInfinity ? 0.3f : -3.0f;
    s.light[1] = c.lightAtInfinity ? 0.4f : 4.0f;
    s.light[2] = c.lightAtInfinity ? 0.866f : 6.0f;
    s.ambient = 40.0f;
    s.diffuse = 230.0f;  // past 255 where the light meets a normal head on
    SlotFrame f;
    for (int r = 0; r < 3; ++r) {
      for (int k = 0; k < 3; ++k) f.n[r][k] = c.scale * ((r == k ? 1.0 : 0.0) + 0.3 * turn(random));
    }
    // Counts that leave a part of a vector and of a block.
    for (std::size_t count : {std::size_t(1), std::size_t(7), std::size_t(64), std::size_t(203)}) {
      std::vector<TPoint3f> normals(count);
      std::vector<float> x(count), y(count), z(count);
      for (std::size_t i = 0; i < count; ++i) {
        normals[i] = {unit(random), unit(random), unit(random)};
        x[i] = 4.0f * unit(random);
        y[i] = 4.0f * unit(random);
        z[i] = 4.0f * unit(random) - 5.0f;
        // Some zero and NaN normals, and points at the light.
        if (i % 11 == 3) normals[i] = {0.0f, 0.0f, 0.0f};
        if (i % 13 == 5) normals[i].Y = std::numeric_limits<float>::quiet_NaN();
        if (i % 17 == 2) x[i] = s.light[0], y[i] = s.light[1], z[i] = s.light[2];
      }
      struct Out {
        std::vector<float> level, nx, ny, nz;
        explicit Out(std::size_t n) : level(n, -1.0f), nx(n, -1.0f), ny(n, -1.0f), nz(n, -1.0f) {}
      };
      const auto runOf = [&](Out& o) {
        return LitRun{x.data(), y.data(), z.data(), o.level.data(), o.nx.data(), o.ny.data(),
                      o.nz.data()};
      };
      Out plain(count);
      LightVerticesPlain(s, f, normals.data(), count, runOf(plain));
      for (int64_t target : SimdTargets()) {
        Out simd(count);
        UseOnlySimdTarget(target);
        LightVerticesSimd(s, f, normals.data(), count, runOf(simd));
        UseOnlySimdTarget(0);
        const char* where = SimdTargetName(target);
        for (auto [a, b] : {std::pair{&plain.level, &simd.level},
                            {&plain.nx, &simd.nx},
                            {&plain.ny, &simd.ny},
                            {&plain.nz, &simd.nz}}) {
          ASSERT_EQ(0, std::memcmp(a->data(), b->data(), count * sizeof(float)))
              << c.name << " " << count << " on " << where;
        }
      }
    }
  }
}

}  // namespace
}  // namespace world3d
