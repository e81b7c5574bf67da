// Which triangles meet at each vertex of an indexed mesh (a CSR table), and
// a triangle's normal times twice its area, both as TTriangleMesh::Make and
// the crease rule (crease_normals.h) read them. Internal to the library.
//
// The table is filled serially in ascending triangle order, so whatever
// sums a vertex's triangles in table order gives the same bits on any
// thread count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "world3d/triangle_mesh.h"

namespace world3d {

struct Vec3d {
  double x, y, z;
};

// Triangle t's edge cross product, in double: its normal times twice its area.
inline Vec3d WeightedFaceNormal(const std::vector<TPoint3f>& APositions,
                                const std::vector<uint32_t>& AIndices, uint32_t ATriangle) {
  const std::size_t at = 3 * std::size_t(ATriangle);
  const TPoint3f& p0 = APositions[AIndices[at]];
  const TPoint3f& p1 = APositions[AIndices[at + 1]];
  const TPoint3f& p2 = APositions[AIndices[at + 2]];
  const Vec3d a{double(p1.X) - double(p0.X), double(p1.Y) - double(p0.Y),
                double(p1.Z) - double(p0.Z)};
  const Vec3d c{double(p2.X) - double(p0.X), double(p2.Y) - double(p0.Y),
                double(p2.Z) - double(p0.Z)};
  return Vec3d{a.y * c.z - a.z * c.y, a.z * c.x - a.x * c.z, a.x * c.y - a.y * c.x};
}

// Unit length in floats, or zero where the sum vanishes or overflows.
TPoint3f UnitOrZero(const Vec3d& ASum);

class VertexTriangles {
 public:
  // Indices must be checked first (each below AVertices).
  VertexTriangles(const std::vector<uint32_t>& AIndices, std::size_t AVertices);

  // The triangles at vertex v are Triangles()[Begin(v)] to [End(v) - 1],
  // ascending (a triangle using v twice is listed twice).
  uint32_t Begin(std::size_t v) const { return start_[v]; }
  uint32_t End(std::size_t v) const { return start_[v + 1]; }
  uint32_t Triangle(uint32_t k) const { return around_[k]; }

 private:
  std::vector<uint32_t> start_;
  // Written whole before it is read: not zeroed first.
  std::unique_ptr<uint32_t[]> around_;
};

}  // namespace world3d
