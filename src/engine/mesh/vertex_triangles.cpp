// The vertex -> triangles table, filled serially.
#include "engine/mesh/vertex_triangles.h"

#include <cmath>

namespace world3d {

TPoint3f UnitOrZero(const Vec3d& ASum) {
  const double length = std::sqrt(ASum.x * ASum.x + ASum.y * ASum.y + ASum.z * ASum.z);
  if (length > 0.0 && std::isfinite(length)) {
    return {float(ASum.x / length), float(ASum.y / length), float(ASum.z / length)};
  }
  return {0.0f, 0.0f, 0.0f};
}

VertexTriangles::VertexTriangles(const std::vector<uint32_t>& AIndices, std::size_t AVertices)
    : start_(AVertices + 1, 0), around_(new uint32_t[AIndices.size()]) {
  // Counts sit one place up, so that the running sum turns them into starts: triangles 0 1 2 and 2
  // 1 3 count as 0 1 2 2 1 and sum to 0 1 3 5 6.
  for (uint32_t v : AIndices) ++start_[v + 1];
  for (std::size_t v = 0; v < AVertices; ++v) start_[v + 1] += start_[v];
  // The cursors advance while filling, so they are a copy and start_ stays intact.
  std::vector<uint32_t> cursor(start_.begin(), start_.end() - 1);
  for (std::size_t i = 0; i < AIndices.size(); ++i) around_[cursor[AIndices[i]]++] = uint32_t(i / 3);
}

}  // namespace world3d
