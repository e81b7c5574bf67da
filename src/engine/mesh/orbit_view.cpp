// The orbit view: the camera's axes from the two turns in closed form, its
// distance from the framing formula, the light from the camera's axes.
#include "engine/mesh/orbit_view.h"

#include <algorithm>
#include <cmath>

namespace world3d {

namespace {

using Extended = long double;

constexpr Extended Pi = 3.141592653589793238462643383279502884L;
// The light's place, in multiples of the camera's distance along its
// right, up and back axes.
constexpr double LightRight = 0.5;
constexpr double LightUp = 0.7;
constexpr double LightBack = 0.3;
// The near plane: a quarter of the radius at most, Radius / 400 at least.
constexpr double NearPerRadius = 0.25;
constexpr double RadiiPerLeastNear = 400.0;

struct Turn {
  double Sin;
  double Cos;
};

double Radians(double degrees) { return double(degrees * Pi / 180.0L); }

// Sine and cosine formed together in extended precision, each rounded.
Turn TurnOf(double radians) {
  Extended s = 0.0L, c = 0.0L;
  ::sincosl(Extended{radians}, &s, &c);
  return {double(s), double(c)};
}

// a x b and a + b formed in long double and rounded once (a product of two
// doubles rounded straight to double may differ in the last bit).
double Times(double a, double b) { return double(Extended{a} * b); }
double Plus(double a, double b) { return double(Extended{a} + b); }

}  // namespace

double OrbitFramingDistance(double ARadius, int32_t AWidth, int32_t AHeight, double AFocal) {
  // A sphere of radius r at distance d has an outline of radius
  // f * r / sqrt(d^2 - r^2) pixels; solved for d with that radius at m.
  const Extended m = OrbitFrameShare * std::max(1, std::min(AWidth, AHeight)) / 2.0L;
  const Extended ratio = Extended{AFocal} / m;
  return double(ARadius * std::sqrt(1.0L + ratio * ratio));
}

OrbitPlacing PlaceOrbitView(const OrbitView& AView, const OrbitSphere& ASphere,
                            const OrbitFrame& AFrame) {
  // The camera's axes (its rows): turned by -pitch about X (a positive
  // pitch looks down), then by -yaw about the vertical.
  const Turn tilt = TurnOf(-Radians(AView.PitchDegrees));
  const Turn yaw = TurnOf(Radians(AView.YawDegrees));
  const std::array<double, 3> right{yaw.Cos, 0.0, yaw.Sin};
  const std::array<double, 3> up{-Times(tilt.Sin, yaw.Sin), tilt.Cos, Times(tilt.Sin, yaw.Cos)};
  const std::array<double, 3> back{-Times(tilt.Cos, yaw.Sin), -tilt.Sin,
                                   Times(tilt.Cos, yaw.Cos)};

  OrbitPlacing placing;
  const double distance = AView.Distance * OrbitFramingDistance(ASphere.Radius, AFrame.Width,
                                                                AFrame.Height, AFrame.Focal);
  placing.Distance = distance;
  TMeshCamera& camera = placing.Camera;
  camera.Rotation = {right, up, back};
  for (int axis = 0; axis < 3; ++axis) {
    camera.Position[axis] = Plus(ASphere.Centre[axis], Times(back[axis], distance));
  }
  camera.Fx = camera.Fy = AFrame.Focal;
  camera.Cx = AFrame.Width >> 1;
  camera.Cy = AFrame.Height >> 1;
  const double nearest = NearPerRadius * ASphere.Radius;
  const double gap = distance - ASphere.Radius;
  camera.Near =
      gap >= 2 * nearest ? nearest : std::max(ASphere.Radius / RadiiPerLeastNear, gap / 2);

  const double toRight = LightRight * distance;
  const double toUp = LightUp * distance;
  const double toBack = LightBack * distance;
  for (int axis = 0; axis < 3; ++axis) {
    double light = camera.Position[axis];
    light = Plus(light, Times(right[axis], toRight));
    light = Plus(light, Times(up[axis], toUp));
    light = Plus(light, Times(back[axis], toBack));
    placing.LightPosition[axis] = light;
  }
  return placing;
}

}  // namespace world3d
