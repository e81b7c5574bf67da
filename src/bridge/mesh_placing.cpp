// A loaded mesh's place in the scene, in long double as the models' is.
#include "bridge/mesh_placing.h"

#include <cmath>

namespace world3d {

bool PlaceMesh(const TTriangleMesh& AMesh, double ARadius, TMeshTransform& APlacing,
               std::string& AReason) {
  const std::vector<uint32_t>& indices = AMesh.Indices();
  const std::vector<TPoint3f>& positions = AMesh.Positions();
  if (indices.empty()) {
    AReason = "the file holds no faces";
    return false;
  }
  long double low[3], high[3];
  for (int axis = 0; axis < 3; ++axis) low[axis] = high[axis] = 0;
  bool any = false;
  for (uint32_t index : indices) {
    const TPoint3f& p = positions[index];
    const long double q[3] = {p.X, p.Y, p.Z};
    for (int axis = 0; axis < 3; ++axis) {
      if (!any || q[axis] < low[axis]) low[axis] = q[axis];
      if (!any || q[axis] > high[axis]) high[axis] = q[axis];
    }
    any = true;
  }
  long double centre[3];
  for (int axis = 0; axis < 3; ++axis) centre[axis] = (low[axis] + high[axis]) / 2;
  long double farthest = 0;  // squared
  for (uint32_t index : indices) {
    const TPoint3f& p = positions[index];
    const long double dx = p.X - centre[0], dy = p.Y - centre[1], dz = p.Z - centre[2];
    const long double q = dx * dx + dy * dy + dz * dz;
    if (q > farthest) farthest = q;
  }
  if (farthest == 0) {
    AReason = "every face of the file has zero area";
    return false;
  }
  const long double scale = ARadius / std::sqrt(farthest);
  APlacing = TMeshTransform{};
  for (int axis = 0; axis < 3; ++axis) {
    APlacing.M[axis][axis] = double(scale);
    APlacing.M[axis][3] = double(-centre[axis] * scale);
  }
  return true;
}

TMeshTransform TurnedPlacing(const TMeshTransform& ATurn, const TMeshTransform& APlacing) {
  TMeshTransform out;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 4; ++col) {
      long double sum = col == 3 ? ATurn.M[row][3] : 0.0L;
      for (int k = 0; k < 3; ++k) sum += (long double)ATurn.M[row][k] * APlacing.M[k][col];
      out.M[row][col] = double(sum);
    }
  }
  return out;
}

std::size_t FacesWithArea(const TTriangleMesh& AMesh) {
  const std::vector<uint32_t>& indices = AMesh.Indices();
  const std::vector<TPoint3f>& positions = AMesh.Positions();
  std::size_t faces = 0;
  bool counted = false;  // the current face number is counted already
  for (std::size_t t = 0; t < AMesh.TriangleCount(); ++t) {
    if (t == 0 || AMesh.FaceNumber(t) != AMesh.FaceNumber(t - 1)) counted = false;
    if (counted) continue;
    const TPoint3f& a = positions[indices[3 * t]];
    const TPoint3f& b = positions[indices[3 * t + 1]];
    const TPoint3f& c = positions[indices[3 * t + 2]];
    const double ux = double(b.X) - a.X, uy = double(b.Y) - a.Y, uz = double(b.Z) - a.Z;
    const double vx = double(c.X) - a.X, vy = double(c.Y) - a.Y, vz = double(c.Z) - a.Z;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    if (nx != 0 || ny != 0 || nz != 0) {
      ++faces;
      counted = true;
    }
  }
  return faces;
}

}  // namespace world3d
