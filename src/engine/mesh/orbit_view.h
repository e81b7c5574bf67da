// A view round a model, as viewers and thumbnailers place one: the camera
// on a sphere about the model's bounding sphere, turned by a yaw and a
// pitch, at the distance that fits the sphere in the frame (times a
// factor), looking at its centre, with a light over the viewer's right
// shoulder. In the engine's conventions (Y up, the camera looking down its
// -Z); plain values in, a TMeshCamera out, nothing kept.
//
// The arithmetic is the demo's model scene's (program_common/model_scene.h)
// step for step, each value formed in long double and rounded once, so the
// two give the same camera to the bit (tests/program_common compares them).
//
// Not here: moving the camera afterwards (framing an outline tightly, a
// viewer's pan and zoom) or drawing.
#pragma once

#include <array>
#include <cstdint>

#include "world3d/mesh_renderer.h"

namespace world3d {

// Where the camera looks from. Yaw turns the camera about the vertical
// through the centre (positive: it moves to the model's left, as dragging
// the mouse to the right turns the view); pitch raises it to look down on
// the model (negative: up at it). Distance is a factor on the distance
// that fits the sphere in the frame.
struct OrbitView {
  double YawDegrees = 0.0;
  double PitchDegrees = 0.0;
  double Distance = 1.0;
  bool operator==(const OrbitView&) const = default;
};

struct OrbitSphere {
  std::array<double, 3> Centre{0, 0, 0};
  double Radius = 1.0;  // > 0
};

// The frame the view is placed for: its size and focal length in pixels.
struct OrbitFrame {
  int32_t Width = 0;
  int32_t Height = 0;
  double Focal = 0.0;
};

struct OrbitPlacing {
  // Looking at the sphere's centre; the principal point at the frame's
  // middle in whole pixels (Width / 2, Height / 2 rounded down, as the
  // demo centres its frames); Fx = Fy = the frame's focal length.
  TMeshCamera Camera;
  // A point over the viewer's right shoulder: from the camera, half the
  // distance to the right, 0.7 of it up and 0.3 of it back. For a light
  // at infinity the direction is LightPosition minus the sphere's centre.
  std::array<double, 3> LightPosition{0, 0, 0};
  double Distance = 0.0;  // from the camera to the sphere's centre
};

// The share of the smaller half of the frame the sphere's outline takes at
// Distance 1: a margin of 5 % of the half side all round.
inline constexpr long double OrbitFrameShare = 0.9L;

// The distance from a sphere of ARadius at which its outline, seen with the
// focal length AFocal, has a radius of OrbitFrameShare times half the
// smaller side of AWidth x AHeight (a side below 1 counts as 1).
double OrbitFramingDistance(double ARadius, int32_t AWidth, int32_t AHeight, double AFocal);

// The camera and light for AView of ASphere in AFrame. The near plane is a
// quarter of the radius, or half the gap between camera and sphere when
// that is shorter (at least Radius / 400), so a close camera still sees
// the whole near side.
OrbitPlacing PlaceOrbitView(const OrbitView& AView, const OrbitSphere& ASphere,
                            const OrbitFrame& AFrame);

}  // namespace world3d
