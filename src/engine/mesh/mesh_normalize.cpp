/*
 * Two passes over the positions that triangles use find first the box's middle, then the greatest
 * squared distance from it, and these become one uniform scale and a translation. The second pass
 * needs the finished middle, so the loops can't be merged. A separate function applies a transform
 * to a mesh's positions in place.
 */
#include "engine/mesh/mesh_normalize.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace world3d {

bool NormalizingTransform(const std::vector<TPoint3f>& APositions,
                          const std::vector<uint32_t>& AIndices, double ARadius,
                          TMeshTransform& ATransform, std::string& AReason) {
  if (AIndices.empty()) {
    AReason = "the file holds no faces";
    return false;
  }
  // Each vertex once, however many corners name it: the box and the
  // farthest corner do not depend on how often a point is visited.
  std::vector<uint8_t> used(APositions.size(), 0);
  // Every index must be below the number of positions, as it addresses the flags directly.
  for (uint32_t index : AIndices) used[index] = 1;
  float low[3] = {0, 0, 0}, high[3] = {0, 0, 0};  // min and max are exact in float
  bool any = false;
  for (std::size_t v = 0; v < APositions.size(); ++v) {
    if (!used[v]) continue;
    const TPoint3f& p = APositions[v];
    const float q[3] = {p.X, p.Y, p.Z};
    for (int axis = 0; axis < 3; ++axis) {
      // The first used vertex sets both bounds whatever its sign; otherwise the starting zeros
      // would pull the origin into the box.
      if (!any || q[axis] < low[axis]) low[axis] = q[axis];
      if (!any || q[axis] > high[axis]) high[axis] = q[axis];
    }
    any = true;
  }
  long double centre[3];
  for (int axis = 0; axis < 3; ++axis) {
    centre[axis] = ((long double)low[axis] + high[axis]) / 2;
  }
  long double farthest = 0;  // squared
  for (std::size_t v = 0; v < APositions.size(); ++v) {
    if (!used[v]) continue;
    const TPoint3f& p = APositions[v];
    const long double dx = p.X - centre[0], dy = p.Y - centre[1], dz = p.Z - centre[2];
    const long double q = dx * dx + dy * dy + dz * dz;
    if (q > farthest) farthest = q;
  }
  // This also keeps the division below from dividing by zero.
  if (farthest == 0) {
    AReason = "every face of the file has zero area";
    return false;
  }
  const long double scale = ARadius / std::sqrt(farthest);
  ATransform = TMeshTransform{};
  for (int axis = 0; axis < 3; ++axis) {
    ATransform.M[axis][axis] = double(scale);
    // The scale comes before the shift, so the centre is scaled too: x from 2 to 6 alone, with
    // radius 1, gives scale 0.5 and shift -2, taking 6 to 1.
    ATransform.M[axis][3] = double(-centre[axis] * scale);
  }
  return true;
}

void TransformPositions(TTriangleMeshData& AData, const TMeshTransform& ATransform) {
  const auto& m = ATransform.M;
  for (TPoint3f& p : AData.Positions) {
    const long double q[3] = {p.X, p.Y, p.Z};
    float out[3];
    for (int row = 0; row < 3; ++row) {
      out[row] = float((long double)m[row][0] * q[0] + (long double)m[row][1] * q[1] +
                       (long double)m[row][2] * q[2] + m[row][3]);
    }
    p = {out[0], out[1], out[2]};
  }
}

}  // namespace world3d
