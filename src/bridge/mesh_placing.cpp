// A loaded mesh's place in the scene: the engine's normalising transform.
#include "bridge/mesh_placing.h"

#include "engine/mesh/mesh_normalize.h"

namespace world3d {

bool PlaceMesh(const TTriangleMesh& AMesh, double ARadius, TMeshTransform& APlacing,
               std::string& AReason) {
  return NormalizingTransform(AMesh.Positions(), AMesh.Indices(), ARadius, APlacing, AReason);
}

TMeshTransform TurnedPlacing(const TMeshTransform& ATurn, const TMeshTransform& APlacing) {
  TMeshTransform out;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 4; ++col) {
      // Column 3 holds the offset, so the turn's own offset enters there once, while columns 0 to
      // 2 are the plain product. With a turn offset of 5, a turn row (0, 1, 0) and a placing
      // offset of (1, 2, 3), the result is 5 + 2 = 7.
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
    // Only neighbouring triangles are compared, so a face's triangles must stand in a row to count
    // once.
    if (t == 0 || AMesh.FaceNumber(t) != AMesh.FaceNumber(t - 1)) counted = false;
    if (counted) continue;
    const TPoint3f& a = positions[indices[3 * t]];
    const TPoint3f& b = positions[indices[3 * t + 1]];
    const TPoint3f& c = positions[indices[3 * t + 2]];
    // Formed in double because edges of 1e-30 give products near 1e-60, which a float would flush
    // to zero, losing the face from the count.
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
