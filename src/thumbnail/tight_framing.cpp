// The outline of the vertices in the camera's tangent plane (x / z, y / z),
// centred by moving the camera, then scaled by the focal length.
#include "thumbnail/tight_framing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace world3d {

namespace {

// Moving the camera sideways by the outline's offset times the distance
// centres a point at the distance of the origin exactly and the nearer and
// farther points nearly; each further pass shrinks what is left by about
// the ratio of the model's depth to its distance (a third at most).
constexpr int CentringPasses = 4;

struct TOutline {
  long double Left = std::numeric_limits<long double>::infinity();
  long double Right = -std::numeric_limits<long double>::infinity();
  long double Top = std::numeric_limits<long double>::infinity();
  long double Bottom = -std::numeric_limits<long double>::infinity();
  bool Empty() const { return !(Left <= Right); }
};

// The outline of the points AForEachPoint visits (world positions), as the
// camera sees them.
template <class ForEachPoint>
TOutline OutlineOf(const TCamera& camera, ForEachPoint&& forEachPoint) {
  TOutline outline;
  forEachPoint([&](const TVector& position) {
    TVector view = SubVectors(position, camera.Position);
    camera.ToCameraSpace(view);
    if (!(view.Z > 0.0)) return;  // behind the camera: no outline to take
    const long double x = static_cast<long double>(view.X) / view.Z;
    const long double y = static_cast<long double>(view.Y) / view.Z;
    outline.Left = std::min(outline.Left, x);
    outline.Right = std::max(outline.Right, x);
    outline.Top = std::min(outline.Top, y);
    outline.Bottom = std::max(outline.Bottom, y);
  });
  return outline;
}

template <class ForEachPoint>
void FrameOutline(T3DWorld& AWorld, double AShare, ForEachPoint&& forEachPoint) {
  TCamera& camera = AWorld.Camera;
  // The camera looks at the origin, where the models are centred.
  const double distance = VectorLength(camera.Position);
  TOutline outline = OutlineOf(camera, forEachPoint);
  if (outline.Empty()) return;
  for (int pass = 0; pass < CentringPasses; ++pass) {
    const TVector shift =
        AddVectors(ScaleVector(camera.XAxis, double((outline.Left + outline.Right) / 2 * distance)),
                   ScaleVector(camera.YAxis, double((outline.Top + outline.Bottom) / 2 * distance)));
    AddVectorP(camera.Position, shift);
    AddVectorP(AWorld.LightPos, shift);
    outline = OutlineOf(camera, forEachPoint);
  }
  const long double extent = std::max(outline.Right - outline.Left, outline.Bottom - outline.Top);
  const int32_t side = std::min(AWorld.Viewport.Right, AWorld.Viewport.Bottom);
  if (extent > 0) {
    // Truncated, so the outline never takes more than its share; at least 1.
    const long double focal = std::floor(AShare * side / extent);
    camera.FocalLength = int32_t(std::clamp<long double>(focal, 1, 1 << 24));
  }
  camera.SetupFrustum();
}

}  // namespace

void FrameTightly(T3DWorld& AWorld, double AShare) {
  FrameOutline(AWorld, AShare, [&](auto&& visit) {
    for (const auto& model : AWorld.Models) {
      for (const TVertex& vertex : model->Vertices) visit(vertex.Position);
    }
  });
}

void FrameTightly(T3DWorld& AWorld, const TTriangleMesh& AMesh, const TMeshTransform& APlacing,
                  double AShare) {
  const auto& m = APlacing.M;
  FrameOutline(AWorld, AShare, [&](auto&& visit) {
    for (const TPoint3f& p : AMesh.Positions()) {
      const double x = m[0][0] * p.X + m[0][1] * p.Y + m[0][2] * p.Z + m[0][3];
      const double y = m[1][0] * p.X + m[1][1] * p.Y + m[1][2] * p.Z + m[1][3];
      const double z = m[2][0] * p.X + m[2][1] * p.Y + m[2][2] * p.Z + m[2][3];
      visit(TVector{x, -y, -z});
    }
  });
}

}  // namespace world3d
