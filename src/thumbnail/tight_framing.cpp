// The outline of the vertices in the camera's tangent plane (x / depth,
// y / depth), centred by moving the camera, then scaled by the focal
// length. Every value is formed in long double and rounded once where it
// is stored, as the demo's vector operations do: the camera comes out the
// same to the bit as the demo's scene framed the same way, half turned.
#include "thumbnail/tight_framing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace world3d {

namespace {

using Extended = long double;
using Point = std::array<double, 3>;

// Moving the camera sideways by the outline's offset times the distance
// centres a point at the distance of the origin exactly and the nearer and
// farther points nearly; each further pass shrinks what is left by about
// the ratio of the model's depth to its distance (a third at most).
constexpr int CentringPasses = 4;

// The outline in the tangent plane: x to the right, y up.
struct Outline {
  Extended Left = std::numeric_limits<Extended>::infinity();
  Extended Right = -std::numeric_limits<Extended>::infinity();
  Extended Low = std::numeric_limits<Extended>::infinity();
  Extended High = -std::numeric_limits<Extended>::infinity();
  bool Empty() const { return !(Left <= Right); }
};

double Dot(const Point& a, const std::array<double, 3>& b) {
  return double(Extended{a[0]} * b[0] + Extended{a[1]} * b[1] + Extended{a[2]} * b[2]);
}

// The points APlacing puts AMesh's vertices at, in double as the renderer's
// transform is formed.
template <class Visit>
void ForEachPlacedVertex(const TTriangleMesh& mesh, const TMeshTransform& placing, Visit&& visit) {
  const auto& m = placing.M;
  for (const TPoint3f& p : mesh.Positions()) {
    visit(Point{m[0][0] * p.X + m[0][1] * p.Y + m[0][2] * p.Z + m[0][3],
                m[1][0] * p.X + m[1][1] * p.Y + m[1][2] * p.Z + m[1][3],
                m[2][0] * p.X + m[2][1] * p.Y + m[2][2] * p.Z + m[2][3]});
  }
}

Outline OutlineOf(const TMeshCamera& camera, const TTriangleMesh& mesh,
                  const TMeshTransform& placing) {
  Outline outline;
  ForEachPlacedVertex(mesh, placing, [&](const Point& position) {
    Point offset;
    for (int axis = 0; axis < 3; ++axis) {
      offset[axis] = double(Extended{position[axis]} - camera.Position[axis]);
    }
    const double depth = -Dot(offset, camera.Rotation[2]);
    if (!(depth > 0.0)) return;  // behind the camera: no outline to take
    const Extended x = Extended{Dot(offset, camera.Rotation[0])} / depth;
    const Extended y = Extended{Dot(offset, camera.Rotation[1])} / depth;
    outline.Left = std::min(outline.Left, x);
    outline.Right = std::max(outline.Right, x);
    outline.Low = std::min(outline.Low, y);
    outline.High = std::max(outline.High, y);
  });
  return outline;
}

}  // namespace

void FrameTightly(TMeshCamera& ACamera, std::array<double, 3>& ALight, const TTriangleMesh& AMesh,
                  const TMeshTransform& APlacing, int32_t ASide, double AShare) {
  // The camera looks at the origin, where the mesh is centred.
  const Point& p = ACamera.Position;
  const double distance = double(
      std::sqrt(Extended{p[0]} * p[0] + Extended{p[1]} * p[1] + Extended{p[2]} * p[2]));
  Outline outline = OutlineOf(ACamera, AMesh, APlacing);
  if (outline.Empty()) return;
  const std::array<double, 3>& right = ACamera.Rotation[0];
  const std::array<double, 3>& up = ACamera.Rotation[1];
  for (int pass = 0; pass < CentringPasses; ++pass) {
    const double across = double((outline.Left + outline.Right) / 2 * distance);
    const double upward = double((outline.Low + outline.High) / 2 * distance);
    for (int axis = 0; axis < 3; ++axis) {
      const double shift =
          double(Extended{double(Extended{right[axis]} * across)} + double(Extended{up[axis]} * upward));
      ACamera.Position[axis] = double(Extended{ACamera.Position[axis]} + shift);
      ALight[axis] = double(Extended{ALight[axis]} + shift);
    }
    outline = OutlineOf(ACamera, AMesh, APlacing);
  }
  const Extended extent = std::max(outline.Right - outline.Left, outline.High - outline.Low);
  if (extent > 0) {
    // Truncated, so the outline never takes more than its share; at least 1.
    const Extended focal = std::floor(AShare * ASide / extent);
    ACamera.Fx = ACamera.Fy = int32_t(std::clamp<Extended>(focal, 1, 1 << 24));
  }
}

}  // namespace world3d
