// The orbit view: a sphere seen from a table of views lands centred in the
// frame, its outline at the stated share of the smaller half side (inside
// the frame with that margin), the camera where the view's yaw and pitch
// say, its axes a rotation, and the light over the viewer's right shoulder.
#include "engine/mesh/orbit_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace world3d {
namespace {

using Point = std::array<double, 3>;

// A point's camera coordinates and its pixel, as the mesh renderer
// projects it (mesh_renderer.h).
struct TSeen {
  Point Camera;
  double Column, Row;
};

TSeen Seen(const TMeshCamera& camera, const Point& p) {
  TSeen seen{};
  for (int row = 0; row < 3; ++row) {
    for (int axis = 0; axis < 3; ++axis) {
      seen.Camera[row] += camera.Rotation[row][axis] * (p[axis] - camera.Position[axis]);
    }
  }
  seen.Column = camera.Cx + camera.Fx * seen.Camera[0] / -seen.Camera[2];
  seen.Row = camera.Cy - camera.Fy * seen.Camera[1] / -seen.Camera[2];
  return seen;
}

double Dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

struct TCase {
  OrbitView View;
  int32_t Width, Height;
  double Focal;
  Point Direction;  // from the centre to the camera, unit
};

const double Half = std::sqrt(0.5);
const TCase Cases[] = {
    {{0, 0, 1}, 640, 480, 600, {0, 0, 1}},         // in front, on +Z
    {{90, 0, 1}, 640, 480, 600, {-1, 0, 0}},       // yawed: moved to the left
    {{-90, 0, 1}, 300, 500, 900, {1, 0, 0}},
    {{0, 90, 1}, 256, 256, 512, {0, 1, 0}},        // straight above
    {{0, -90, 1}, 256, 256, 512, {0, -1, 0}},      // straight below
    {{45, 0, 2.5}, 97, 33, 194, {-Half, 0, Half}},
    {{30, 25, 1}, 256, 256, 512, {}},
    {{-135, -45, 0.6}, 1920, 1080, 1500, {}},
    {{360, 80, 1}, 2, 2, 4, {}},
};

TEST(OrbitView, FramesTheSphereCentredWithTheStatedMargin) {
  const OrbitSphere sphere{{12.5, -3.0, 40.0}, 7.25};
  for (const TCase& c : Cases) {
    const std::string name = std::to_string(c.View.YawDegrees) + ":" +
                             std::to_string(c.View.PitchDegrees) + " x" +
                             std::to_string(c.View.Distance) + " " + std::to_string(c.Width) +
                             "x" + std::to_string(c.Height);
    const OrbitPlacing placing = PlaceOrbitView(c.View, sphere, {c.Width, c.Height, c.Focal});
    const TMeshCamera& camera = placing.Camera;

    // The axes are a rotation; the camera looks at the centre from the
    // distance placed.
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(i == j ? 1.0 : 0.0, Dot(camera.Rotation[i], camera.Rotation[j]), 1e-12)
            << name;
      }
    }
    const TSeen centre = Seen(camera, sphere.Centre);
    EXPECT_NEAR(0.0, centre.Camera[0], 1e-9) << name;
    EXPECT_NEAR(0.0, centre.Camera[1], 1e-9) << name;
    EXPECT_NEAR(-placing.Distance, centre.Camera[2], 1e-9) << name;
    EXPECT_EQ(c.Width / 2, camera.Cx) << name;
    EXPECT_EQ(c.Height / 2, camera.Cy) << name;
    EXPECT_EQ(c.Focal, camera.Fx) << name;
    EXPECT_EQ(c.Focal, camera.Fy) << name;
    EXPECT_GT(placing.Distance - sphere.Radius, camera.Near) << name << ": the sphere is clipped";
    if (Dot(c.Direction, c.Direction) > 0) {
      for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(sphere.Centre[axis] + placing.Distance * c.Direction[axis],
                    camera.Position[axis], 1e-9)
            << name << ", axis " << axis;
      }
    }

    // The outline: points all over the sphere reach the stated share of
    // the smaller half side (at distance factor 1) and no further, so all
    // stay that margin inside the frame.
    const double outline = OrbitFrameShare * std::min(c.Width, c.Height) / 2.0;
    double farthest = 0;
    constexpr int Points = 4000;
    for (int k = 0; k < Points; ++k) {
      const double z = 1 - (2 * k + 1) / double(Points);
      const double ring = std::sqrt(1 - z * z), turn = k * 2.399963229728653;
      const Point p{sphere.Centre[0] + sphere.Radius * ring * std::cos(turn),
                    sphere.Centre[1] + sphere.Radius * ring * std::sin(turn),
                    sphere.Centre[2] + sphere.Radius * z};
      const TSeen seen = Seen(camera, p);
      ASSERT_LT(seen.Camera[2], -camera.Near) << name;
      farthest = std::max(farthest, std::hypot(seen.Column - camera.Cx, seen.Row - camera.Cy));
    }
    // Nearer or farther, the outline is the sphere's at that distance.
    const double d = placing.Distance, r = sphere.Radius;
    const double expected = c.Focal * r / std::sqrt(d * d - r * r);
    EXPECT_LE(farthest, expected * (1 + 1e-12)) << name;
    EXPECT_GE(farthest, expected * 0.999) << name;
    if (c.View.Distance == 1) {
      EXPECT_NEAR(outline, expected, outline * 1e-12) << name;
    }

    // The light: right of, above and behind the viewer, in camera terms.
    const TSeen light = Seen(camera, placing.LightPosition);
    EXPECT_NEAR(0.5 * placing.Distance, light.Camera[0], 1e-9 * placing.Distance) << name;
    EXPECT_NEAR(0.7 * placing.Distance, light.Camera[1], 1e-9 * placing.Distance) << name;
    EXPECT_NEAR(0.3 * placing.Distance, light.Camera[2], 1e-9 * placing.Distance) << name;
  }
}

TEST(OrbitView, FramingDistanceFitsTheOutline) {
  // The outline of a sphere of radius r at distance d is f r / sqrt(d^2 - r^2).
  for (const auto& [w, h, f] : {std::array<double, 3>{640, 480, 600}, {33, 97, 66}, {1, 1, 2}}) {
    const double d = OrbitFramingDistance(3.0, int32_t(w), int32_t(h), f);
    EXPECT_NEAR(double(OrbitFrameShare) * std::min(w, h) / 2, f * 3.0 / std::sqrt(d * d - 9.0),
                1e-9)
        << w << "x" << h;
  }
  // A side below 1 counts as 1.
  EXPECT_EQ(OrbitFramingDistance(3.0, 1, 1, 50), OrbitFramingDistance(3.0, 0, 7, 50));
}

}  // namespace
}  // namespace world3d
