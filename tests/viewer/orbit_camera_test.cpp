// The viewer's camera: a drag turns by the stated angle and gives the very
// camera the first view at that angle gives (what the window test compares
// frames by); a pan keeps the grabbed point under the cursor; a zoom keeps
// the point under the cursor where it is; no input, however extreme, makes
// the camera infinite or its near plane reach past the pivot.
#include "viewer/orbit_camera.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace world3d {
namespace {

constexpr double Radius = 400.0;
const ViewFrame Frame{640, 480};

struct Pixel {
  double X, Y;
};

Pixel Project(const TMeshCamera& camera, const std::array<double, 3>& world) {
  double c[3];
  for (int row = 0; row < 3; ++row) {
    c[row] = 0;
    for (int axis = 0; axis < 3; ++axis) {
      c[row] += camera.Rotation[row][axis] * (world[axis] - camera.Position[axis]);
    }
  }
  return {camera.Cx + camera.Fx * c[0] / -c[2], camera.Cy - camera.Fy * c[1] / -c[2]};
}

// The point of the pivot's plane under pixel (x, y).
std::array<double, 3> UnderPixel(const OrbitCamera& camera, double x, double y) {
  const OrbitPlacing placing = camera.Place(Frame);
  const double unit = placing.Distance / placing.Camera.Fx;
  std::array<double, 3> point = camera.Pivot();
  for (int axis = 0; axis < 3; ++axis) {
    point[axis] += (x - placing.Camera.Cx) * unit * placing.Camera.Rotation[0][axis] -
                   (y - placing.Camera.Cy) * unit * placing.Camera.Rotation[1][axis];
  }
  return point;
}

bool SameCamera(const TMeshCamera& a, const TMeshCamera& b) {
  return a.Rotation == b.Rotation && a.Position == b.Position && a.Fx == b.Fx && a.Fy == b.Fy &&
         a.Cx == b.Cx && a.Cy == b.Cy && a.Near == b.Near;
}

TEST(OrbitCamera, DragTurnsByTheStatedAngleToTheFirstViewsVeryCamera) {
  struct Case {
    OrbitView start;
    double right, down;
    OrbitView expected;
  };
  const Case cases[] = {
      {{30, 20, 1}, 40, 0, {40, 20, 1}},     // 40 px right: 10 degrees of yaw
      {{30, 20, 1}, 0, 40, {30, 30, 1}},     // 40 px down: the camera 10 degrees higher
      {{0, 0, 2}, -100, -60, {-25, -15, 2}},
      {{170, 0, 1}, 80, 0, {-170, 0, 1}},    // the yaw wraps into [-180, 180)
      {{0, 80, 1}, 0, 400, {0, MaxPitchDegrees, 1}},   // stops short of the pole
      {{0, -80, 1}, 0, -400, {0, -MaxPitchDegrees, 1}},
  };
  for (const Case& c : cases) {
    OrbitCamera camera(c.start, Radius);
    camera.Orbit(c.right, c.down);
    EXPECT_EQ(c.expected, camera.View()) << c.right << ", " << c.down;
    EXPECT_TRUE(SameCamera(OrbitCamera(c.expected, Radius).Place(Frame).Camera,
                           camera.Place(Frame).Camera));
  }
  EXPECT_EQ(0.25, OrbitDegreesPerPixel);  // as the help and the window test state it
}

TEST(OrbitCamera, PanKeepsTheGrabbedPointUnderTheCursor) {
  OrbitCamera camera({30, 20, 1}, Radius);
  const std::array<double, 3> grabbed = UnderPixel(camera, 100, 300);
  camera.Pan(57, -23, Frame);
  const Pixel now = Project(camera.Place(Frame).Camera, grabbed);
  EXPECT_NEAR(157, now.X, 1e-6);
  EXPECT_NEAR(277, now.Y, 1e-6);
  EXPECT_EQ((OrbitView{30, 20, 1}), camera.View());  // a pan neither turns nor zooms
}

TEST(OrbitCamera, ZoomKeepsThePointUnderTheCursorAndScalesTheDistance) {
  for (const double notches : {3.0, -2.0, 0.5}) {
    OrbitCamera camera({-45, 10, 1}, Radius);
    const std::array<double, 3> under = UnderPixel(camera, 500.5, 80.5);
    const double before = camera.Place(Frame).Distance;
    camera.ZoomAt(notches, 500.5, 80.5, Frame);
    const Pixel now = Project(camera.Place(Frame).Camera, under);
    EXPECT_NEAR(500.5, now.X, 1e-6) << notches;
    EXPECT_NEAR(80.5, now.Y, 1e-6) << notches;
    EXPECT_NEAR(before * std::pow(ZoomPerNotch, notches), camera.Place(Frame).Distance,
                1e-9 * before);
  }
  // Towards a surface nearer than the pivot's plane: the surface's point
  // stays under the cursor and is never reached, however far the zoom goes.
  OrbitCamera surface({-45, 10, 1}, Radius);
  const OrbitPlacing start = surface.Place(Frame);
  const double depth = start.Distance * 0.6;
  std::array<double, 3> point;
  const double unit = depth / start.Camera.Fx;
  for (int axis = 0; axis < 3; ++axis) {
    point[axis] = start.Camera.Position[axis] - depth * start.Camera.Rotation[2][axis] +
                  (100.5 - start.Camera.Cx) * unit * start.Camera.Rotation[0][axis] -
                  (400.5 - start.Camera.Cy) * unit * start.Camera.Rotation[1][axis];
  }
  for (const double notches : {5.0, 1e6}) {
    surface.ZoomAt(notches, 100.5, 400.5, Frame, depth);
    const OrbitPlacing now = surface.Place(Frame);
    const Pixel seen = Project(now.Camera, point);
    EXPECT_NEAR(100.5, seen.X, 1e-6) << notches;
    EXPECT_NEAR(400.5, seen.Y, 1e-6) << notches;
    const double left = std::hypot(point[0] - now.Camera.Position[0],
                                   point[1] - now.Camera.Position[1],
                                   point[2] - now.Camera.Position[2]);
    EXPECT_GT(left, 0.5 * MinDistanceFactor * depth) << notches;  // still in front
  }
  // Zooming in at the frame's centre moves straight towards the pivot.
  OrbitCamera centred({0, 0, 1}, Radius);
  centred.ZoomAt(1, Frame.Width / 2, Frame.Height / 2, Frame);
  EXPECT_EQ((std::array<double, 3>{0, 0, 0}), centred.Pivot());
}

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(OrbitCamera, ExtremeInputKeepsTheCameraFiniteAndReframeGoesBack) {
  struct Step {
    const char* what;
    void (*apply)(OrbitCamera&);
  };
  const Step steps[] = {
      {"zoom in a million notches", [](OrbitCamera& c) { c.ZoomAt(1e6, 10, 10, Frame); }},
      {"zoom out a million notches", [](OrbitCamera& c) { c.ZoomAt(-1e6, 600, 400, Frame); }},
      {"pan a billion pixels", [](OrbitCamera& c) { c.Pan(1e9, -1e9, Frame); }},
      {"turn a billion pixels", [](OrbitCamera& c) { c.Orbit(1e9, 1e9); }},
      {"infinite input", [](OrbitCamera& c) {
         c.Pan(inf, 0, Frame);
         c.ZoomAt(inf, 0, 0, Frame);
         c.Orbit(nan, inf);
       }},
      {"zoom in, pan, zoom in at a corner", [](OrbitCamera& c) {
         c.ZoomAt(200, 320, 240, Frame);
         c.Pan(5000, 5000, Frame);
         c.ZoomAt(200, 0, 0, Frame);
       }},
  };
  for (const Step& step : steps) {
    OrbitCamera camera({30, 20, 1}, Radius);
    step.apply(camera);
    const OrbitPlacing placing = camera.Place(Frame);
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_TRUE(std::isfinite(placing.Camera.Position[axis])) << step.what;
      EXPECT_TRUE(std::isfinite(placing.LightPosition[axis])) << step.what;
    }
    EXPECT_GE(camera.View().Distance, MinDistanceFactor) << step.what;
    EXPECT_LE(camera.View().Distance, MaxDistanceFactor) << step.what;
    EXPECT_LE(std::hypot(camera.Pivot()[0], camera.Pivot()[1], camera.Pivot()[2]),
              MaxPivotRadii * Radius * (1 + 1e-12))
        << step.what;
    EXPECT_GT(placing.Camera.Near, 0) << step.what;
    EXPECT_LE(placing.Camera.Near, placing.Distance / 4) << step.what;
    camera.Reframe();
    EXPECT_TRUE(SameCamera(OrbitCamera({30, 20, 1}, Radius).Place(Frame).Camera,
                           camera.Place(Frame).Camera))
        << step.what;
  }
}

TEST(OrbitCamera, FocalFollowsTheSmallerSideSoResizingKeepsTheCameraWhereItIs) {
  EXPECT_EQ(600.0, ViewerFocal({400, 400}));  // the demo's focal length for its frame
  EXPECT_EQ(720.0, ViewerFocal({1280, 480}));
  const OrbitCamera camera({30, 20, 1}, Radius);
  EXPECT_EQ(camera.Place({400, 300}).Camera.Position, camera.Place({1600, 1200}).Camera.Position);
}

}  // namespace
}  // namespace world3d
