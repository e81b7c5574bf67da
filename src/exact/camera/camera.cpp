// The camera: frustum construction, the change between world and camera
// axes, the frustum queries and the camera's own movement.
//
// Every value goes through the vector operations (long double inside, one
// rounding per stored component). The camera reports nothing itself and
// never re-normalises its axes; it allocates nothing.
#include "world3d/camera.h"

#include <stdexcept>
#include <string>

namespace world3d {

void TCamera::SetupFrustum() {
  const double cx = CenterX;
  const double cy = CenterY;
  const double f = FocalLength;
  const TVector c0 = MakeVector(cx, cy, f);
  const TVector c1 = MakeVector(-cx, cy, f);
  const TVector c2 = MakeVector(-cx, -cy, f);
  const TVector c3 = MakeVector(cx, -cy, f);
  ViewPlanes[1].Normal = MakeVector(0.0, 0.0, -1.0);
  // Inward normals of the right, bottom, left and top sides. With a zero
  // frame width or height a cross product is zero: UnitVector reports it and
  // the normal becomes zero, a plane that culls nothing.
  ViewPlanes[2].Normal = UnitVector(CrossProduct(c3, c0));
  ViewPlanes[3].Normal = UnitVector(CrossProduct(c0, c1));
  ViewPlanes[4].Normal = UnitVector(CrossProduct(c1, c2));
  ViewPlanes[5].Normal = UnitVector(CrossProduct(c2, c3));
}

TVector TCamera::ToWorldSpace(const TVector& v) const {
  // The camera z component is reversed before the axes are applied, so the
  // inward side normals become outward normals of the opposite sides.
  using Extended = long double;
  const Extended x = v.X, y = v.Y, z = v.Z;
  return {static_cast<double>(x * XAxis.X + y * YAxis.X - z * ZAxis.X),
          static_cast<double>(x * XAxis.Y + y * YAxis.Y - z * ZAxis.Y),
          static_cast<double>(x * XAxis.Z + y * YAxis.Z - z * ZAxis.Z)};
}

void TCamera::UpdateFrustum() {
  for (size_t i = 1; i < WorldPlanes.size(); ++i) {
    WorldPlanes[i].Normal = ToWorldSpace(ViewPlanes[i].Normal);
  }
  WorldPlanes[0].Normal = NegVector(WorldPlanes[1].Normal);
  WorldPlanes[0].Distance =
      DotProduct(WorldPlanes[0].Normal, AddVectors(Position, ScaleVector(ZAxis, Near)));
  WorldPlanes[1].Distance =
      DotProduct(WorldPlanes[1].Normal, AddVectors(Position, ScaleVector(ZAxis, Far)));
  // The four side planes pass through the eye point.
  for (size_t i = 2; i < WorldPlanes.size(); ++i) {
    WorldPlanes[i].Distance = DotProduct(WorldPlanes[i].Normal, Position);
  }
}

void TCamera::ToCameraSpace(TVector& v) const {
  v = {DotProduct(v, XAxis), DotProduct(v, YAxis), DotProduct(v, ZAxis)};
}

bool TCamera::InsidePlane(uint8_t plane, const TVector& p) const {
  if (plane >= WorldPlanes.size()) {
    throw std::out_of_range("InsidePlane: no frustum plane " + std::to_string(plane));
  }
  return DotProduct(WorldPlanes[plane].Normal, p) <= WorldPlanes[plane].Distance;
}

TSphereVisibility TCamera::SphereVisibility(const TSphere& sphere) const {
  TSphereVisibility result = SphereInside;
  for (const TPlane& plane : WorldPlanes) {
    // Signed distance of the centre on the inside of the plane.
    const double d = static_cast<double>(static_cast<long double>(plane.Distance) -
                                         DotProduct(plane.Normal, sphere.Center));
    if (-sphere.Radius > d) return SphereOutside;
    if (d <= sphere.Radius) result = SphereCrossing;
  }
  return result;
}

void TCamera::Turn(uint8_t axis, double angle) {
  const SinCos turn = SinCosOf(angle);
  const double s = turn.Sin;
  const double c = turn.Cos;
  // Both new axes come from the old ones; the third axis is not touched.
  TVector& first = axis == 0 ? YAxis : axis == 1 ? ZAxis : XAxis;
  TVector& second = axis == 0 ? ZAxis : axis == 1 ? XAxis : YAxis;
  const TVector newFirst = AddVectors(ScaleVector(first, c), ScaleVector(second, s));
  const TVector newSecond = SubVectors(ScaleVector(second, c), ScaleVector(first, s));
  first = newFirst;
  second = newSecond;
}

void TCamera::MoveAlong(uint8_t axis, double distance) {
  switch (axis) {
    case 0:
      AddVectorP(Position, ScaleVector(XAxis, distance));
      break;
    case 1:
      AddVectorP(Position, ScaleVector(YAxis, distance));
      break;
    case 2:
      AddVectorP(Position, ScaleVector(ZAxis, distance));
      break;
    default:
      break;  // no such axis: the camera stays put
  }
}

}  // namespace world3d
