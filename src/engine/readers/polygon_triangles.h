// A polygon of a mesh file as the triangles of the read-only mesh, cut by
// the project's one polygon rule (load_checks/polygon_split.h): a convex polygon is
// the fan from the corner the rule starts it at, a concave one the rule's
// ear-clipped triangles. A triangle is kept as it is and a face of fewer
// than three corners gives none. Pieces without area are kept: the mesh
// keeps them and they draw nothing.
//
// The rule is applied to the corners in the mesh's own frame (Y up), the
// same coordinates whichever way the file was read, so the fast readers and
// the importer's path (imported_triangles.h) cut a polygon the same way.
//
// Not here: face numbers or colours (the caller gives each triangle its
// polygon's).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/load_checks/polygon_split.h"
#include "world3d/triangle_mesh.h"

namespace world3d {

// One per thread: it keeps its working lists from one polygon to the next.
class PolygonTriangles {
 public:
  // Appends the triangles of the polygon ACorners (vertex numbers, each
  // below APositions.size()) to AIndices, three numbers each; returns how
  // many it appended.
  std::size_t Append(std::span<const TPoint3f> APositions, std::span<const uint32_t> ACorners,
                     std::vector<uint32_t>& AIndices);

 private:
  PolygonSplitter splitter_;
  std::vector<PlacedPoint> placed_;
  std::vector<uint32_t> local_;
};

}  // namespace world3d
