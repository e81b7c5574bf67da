// The viewer's camera: a turntable orbit about a pivot, a pan that moves
// the pivot, and a zoom towards the point under the cursor. Plain state and
// arithmetic, no window: the window turns mouse input into these calls and
// draws with the camera Place gives.
//
// The pose is the engine's orbit view (engine/mesh/orbit_view.h) about a
// sphere of the model's radius centred on the pivot, so the first frame is
// exactly the one `world3d-render --viewer --view YAW:PITCH --distance F`
// draws. Every move keeps the camera finite: the distance factor and the
// pivot's reach are bounded, the pitch stops short of the poles and the
// near plane follows the distance.
//
// Not here: input mapping (viewer_input.h) or drawing (viewer_frame.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/mesh/orbit_view.h"

namespace world3d {

// A left drag turns the view this much per pixel: a full turn in 1440
// pixels, two widths of a large window.
inline constexpr double OrbitDegreesPerPixel = 0.25;
// The pitch stops this far from straight above or below, where a turntable's
// yaw would spin the picture about its centre.
inline constexpr double MaxPitchDegrees = 89.0;
// One wheel notch towards the model multiplies the distance by this.
inline constexpr double ZoomPerNotch = 0.85;
// The distance factor's range: a thousand times nearer than the framing
// distance, and a hundred times farther (--distance's own limit; the model
// is then a few pixels across, never gone). Beyond either, a wheel notch
// changes nothing.
inline constexpr double MinDistanceFactor = 1e-3;
inline constexpr double MaxDistanceFactor = 1e2;
// The pivot stays within this many model radii of the model's centre.
inline constexpr double MaxPivotRadii = 100.0;
// The focal length per pixel of the frame's smaller side (about 37 degrees
// across it), as the demo's 600 for its 400 x 400 frame.
inline constexpr double FocalPerSmallerSide = 1.5;

// The frame the camera draws into.
struct ViewFrame {
  int32_t Width = 0;
  int32_t Height = 0;
};

// The focal length for AFrame: FocalPerSmallerSide times its smaller side.
double ViewerFocal(const ViewFrame& AFrame);

class OrbitCamera {
 public:
  // The camera of AStart about a model of ARadius centred on the origin.
  OrbitCamera(const OrbitView& AStart, double ARadius);

  // Turns by the pixels a left drag moved: right turns the yaw up (the
  // camera goes to the model's left, the model seems to turn right), down
  // raises the pitch (the camera looks down on it more).
  void Orbit(double ARight, double ADown);
  // Turns the yaw by ADegrees (Space's turning, frame by frame).
  void Turn(double ADegrees);
  // Moves the pivot so that the point of the pivot's plane (facing the
  // camera) under the cursor follows the cursor's move.
  void Pan(double ARight, double ADown, const ViewFrame& AFrame);
  // ANotches towards the model (negative: away), keeping the point under
  // the cursor (AX, AY in pixels) where it is: the camera and the pivot
  // move towards that point by the distance's ratio. ASurfaceDepth is the
  // depth (-Z in camera space) of the surface under the cursor, when there
  // is one: the zoom then goes towards the surface's point and never
  // reaches it; without, towards the point of the pivot's plane.
  void ZoomAt(double ANotches, double AX, double AY, const ViewFrame& AFrame,
              std::optional<double> ASurfaceDepth = std::nullopt);
  // Back to the first view: pivot at the centre, the start's angles and
  // distance.
  void Reframe();

  const OrbitView& View() const { return view_; }
  const std::array<double, 3>& Pivot() const { return pivot_; }
  double Radius() const { return radius_; }

  // The camera and light for AFrame. The near plane is the orbit view's,
  // or a quarter of the distance when that is shorter, so a camera zoomed in
  // past the model's surface still sees what lies ahead.
  OrbitPlacing Place(const ViewFrame& AFrame) const;

 private:
  void KeepPivotInReach();

  OrbitView start_;
  OrbitView view_;
  std::array<double, 3> pivot_{0, 0, 0};
  double radius_;
};

}  // namespace world3d
