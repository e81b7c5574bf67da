// A file's normals given per corner (OBJ's V//VN), made per vertex: a
// vertex takes the normal of its first corner in triangle order; a later
// corner naming another normal gets a copy of the vertex (position and
// vertex colour) with that normal, one copy per distinct (vertex, normal)
// pair, appended after the vertices in the order the corners first name
// them. Serial, so the result does not depend on the thread count.
//
// Not here: parsing the normals or the corners (the readers).
#pragma once

#include <cstdint>
#include <vector>

#include "world3d/triangle_mesh.h"

namespace world3d {

// ACornerNormals: one number into AFileNormals per index of AMesh.Indices.
// Fills AMesh.Normals, splitting vertices where corners differ; a vertex
// no triangle names gets the zero normal. Returns false (AMesh unchanged)
// when the copies would need more than 2^32 - 1 vertices.
bool GiveCornerNormals(const std::vector<TPoint3f>& AFileNormals,
                       const std::vector<uint32_t>& ACornerNormals, TTriangleMeshData& AMesh);

}  // namespace world3d
