// The mesh renderer's depth against the exact depth of each triangle's own
// plane on each pixel's ray: slivers, near-plane cuts, grazing planes and
// depths at the ends of the float range. The camera is the identity, so
// the mesh's float positions are the camera-space corners the renderer
// holds, and the exact depth is computed from them in long double.
//
// "Exact" here: the depth output is a float, so the best it can hold is
// the exact plane depth rounded to float (2^-24 relative); the bound of
// 1e-5 relative is far above that rounding and far below the error of
// interpolating between snapped corners (about 1e-3 on these slivers).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/mesh/depth_rows.h"
#include "engine/mesh/raster_hooks.h"
#include "mesh_shapes.h"

namespace world3d {
namespace {

using namespace mesh_test;

struct DepthCase {
  std::string name;
  TTriangleMeshData mesh;
  double nearW = 0.01;
  bool inFloatRange = true;  // every depth's 1/w a normal float: the bound applies
};

using P = TPoint3f;

void AddTriangle(TTriangleMeshData& d, P a, P b, P c) {
  const uint32_t at = uint32_t(d.Positions.size());
  d.Positions.insert(d.Positions.end(), {a, b, c});
  d.Indices.insert(d.Indices.end(), {at, at + 1, at + 2});
}

// z on the plane through (0, 0, z0) with slopes sx, sy.
P OnPlane(double x, double y, double z0, double sx, double sy) {
  return {float(x), float(y), float(z0 + sx * x + sy * y)};
}

std::vector<DepthCase> Cases() {
  std::vector<DepthCase> cases;
  const double pi = 3.14159265358979323846;
  {
    // 400 slivers around a centre, on a steeply tilted plane.
    DepthCase c{"tilted sliver fan", {}};
    for (int i = 0; i < 400; ++i) {
      const double a0 = 2 * pi * i / 400, a1 = 2 * pi * (i + 1) / 400;
      AddTriangle(c.mesh, OnPlane(0.1, 0.05, -4, -1.5, 0.8),
                  OnPlane(0.1 + 1.8 * std::cos(a0), 0.05 + 1.8 * std::sin(a0), -4, -1.5, 0.8),
                  OnPlane(0.1 + 1.8 * std::cos(a1), 0.05 + 1.8 * std::sin(a1), -4, -1.5, 0.8));
    }
    cases.push_back(std::move(c));
  }
  {
    // Needles from a point near the eye to 0.1 to 0.7 pixels wide far away.
    DepthCase c{"needles deep in depth", {}};
    for (int i = 0; i < 40; ++i) {
      const float y = -0.5f + 0.025f * float(i), e = 0.02f * float(1 + i % 7);
      AddTriangle(c.mesh, {-0.6f, y, -1.0f}, {0.6f * 40, y * 40 + e, -40.0f},
                  {0.6f * 40, y * 40 + 3 * e, -40.0f});
      AddTriangle(c.mesh, {0.05f * i - 1.0f, -0.55f, -1.5f}, {0.05f * i - 1.0f + e, 0.6f * 30, -30.0f},
                  {0.05f * i - 1.0f + 2 * e, 0.6f * 30, -30.0f});
    }
    cases.push_back(std::move(c));
  }
  {
    // Triangles through the near plane and behind the eye: clipped into
    // pieces whose corners are made by the clipper.
    DepthCase c{"near-plane cuts", {}, 0.05};
    AddTriangle(c.mesh, {-3, -1, 2}, {3, -1, 2}, {0, -0.2f, -30});
    AddTriangle(c.mesh, {-0.5f, 0.1f, 0.5f}, {-0.4f, 3, -12}, {-2, 0.4f, -9});
    AddTriangle(c.mesh, {0.3f, 0.05f, 1.0f}, {0.31f, 0.06f, -20}, {2.5f, 1.5f, -20});
    cases.push_back(std::move(c));
  }
  {
    // A floor under the eye out to the horizon, and a wall seen almost
    // edge-on: depth changes fastest where the plane grazes the rays.
    DepthCase c{"grazing planes", {}};
    AddTriangle(c.mesh, {-50, -1, -0.5f}, {50, -1, -0.5f}, {50, -1, -2000});
    AddTriangle(c.mesh, {-50, -1, -0.5f}, {50, -1, -2000}, {-50, -1, -2000});
    AddTriangle(c.mesh, {0.3f, -0.2f, -0.4f}, {0.3f + 40 * 0.0025f, 1.2f, -40}, {0.3f, 1.2f, -0.4f});
    AddTriangle(c.mesh, {0.3f, -0.2f, -0.4f}, {0.3f + 40 * 0.0025f, -0.2f, -40},
                {0.3f + 40 * 0.0025f, 1.2f, -40});
    cases.push_back(std::move(c));
  }
  {
    // Depths from 1e-2 to 1e4 in one triangle.
    DepthCase c{"near to far in one triangle", {}};
    AddTriangle(c.mesh, {-0.004f, -0.003f, -0.01f}, {9000, -6000, -1e4f}, {-9000, 7000, -1e4f});
    cases.push_back(std::move(c));
  }
  {
    // So near that 1/w is beyond the float range: positive all the same.
    DepthCase c{"nearer than float's 1/w", {}, 1e-300, false};
    AddTriangle(c.mesh, {-1e-40f, -1e-40f, -1e-40f}, {1e-40f, -1e-40f, -1e-40f},
                {0, 1e-40f, -1e-40f});
    cases.push_back(std::move(c));
  }
  return cases;
}

// The exact depth of triangle `t`'s plane on the ray of pixel (x, y).
long double PlaneDepth(const TTriangleMeshData& d, std::size_t t, const TMeshCamera& cam, int32_t x,
                       int32_t y) {
  long double p[3][3];
  for (int i = 0; i < 3; ++i) {
    const P& v = d.Positions[d.Indices[3 * t + i]];
    p[i][0] = v.X;
    p[i][1] = v.Y;
    p[i][2] = v.Z;
  }
  long double a[3], b[3];
  for (int k = 0; k < 3; ++k) {
    a[k] = p[1][k] - p[0][k];
    b[k] = p[2][k] - p[0][k];
  }
  const long double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                            a[0] * b[1] - a[1] * b[0]};
  const long double ray[3] = {(x + 0.5L - cam.Cx) / cam.Fx, -(y + 0.5L - cam.Cy) / cam.Fy, -1.0L};
  return (n[0] * p[0][0] + n[1] * p[0][1] + n[2] * p[0][2]) /
         (n[0] * ray[0] + n[1] * ray[1] + n[2] * ray[2]);
}

// Every covered pixel (one sample a pixel) of every case: positive, and
// within 1e-5 relative of the exact plane depth; drawn by the plain forms,
// and the same bits on every SIMD target.
TEST(MeshDepth, WithinTheBoundOfTheExactPlaneAndPositive) {
  const int32_t w = 160, h = 120;
  for (const DepthCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    TMeshRenderer r;
    r.AddMesh(Make(c.mesh));
    r.CullBackFaces = false;
    r.Camera.Fx = r.Camera.Fy = 100.0;
    r.Camera.Cx = 80;
    r.Camera.Cy = 60;
    r.Camera.Near = c.nearW;
    Frame plain;
    mesh::RenderPlainForms(r, w, h, plain.Outputs());
    int64_t covered = 0, notPositive = 0;
    double worst = 0.0;
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        const std::size_t at = std::size_t(y) * w + x;
        if (plain.faceId[at] < 0) continue;
        ++covered;
        const float got = plain.depth[at];
        notPositive += !(got > 0.0f && std::isfinite(got));
        if (!c.inFloatRange) continue;
        const long double exact = PlaneDepth(c.mesh, std::size_t(plain.faceId[at]), r.Camera, x, y);
        worst = std::max(worst, double(std::fabs((got - exact) / exact)));
      }
    }
    EXPECT_GT(covered, 0);
    EXPECT_EQ(notPositive, 0);
    EXPECT_LE(worst, 1e-5);
    EXPECT_TRUE(Draw(r, w, h) == plain);
    for (int64_t target : mesh::SimdTargets()) {
      mesh::UseOnlySimdTarget(target);
      const bool same = Draw(r, w, h) == plain;
      mesh::UseOnlySimdTarget(0);
      EXPECT_TRUE(same) << mesh::SimdTargetName(target);
    }
  }
}

}  // namespace
}  // namespace world3d
