// A file's normals and texture coordinates given per corner (OBJ's
// V/VT/VN), made per vertex: a vertex takes the attributes of its first
// corner in triangle order; a later corner naming others gets a copy of
// the vertex (position and vertex colour) with its own, one copy per
// distinct (vertex, normal, texture coordinate), appended after the
// vertices in the order the corners first name them. Serial, so the result
// does not depend on the thread count.
//
// Not here: parsing the attributes or the corners (the readers).
#pragma once

#include <cstdint>
#include <vector>

#include "world3d/triangle_mesh.h"

namespace world3d {

// Each attribute the file gives: its values, and one number into them per
// index of the mesh's Indices. Null: the file gives none.
struct CornerAttributes {
  const std::vector<TPoint3f>* Normals = nullptr;
  const std::vector<uint32_t>* CornerNormals = nullptr;
  const std::vector<TTexCoord>* TexCoords = nullptr;
  const std::vector<uint32_t>* CornerTexCoords = nullptr;
};

// Fills AMesh.Normals and AMesh.TexCoords for the attributes given,
// splitting vertices where corners differ; a vertex no triangle names gets
// zeros. Returns false (AMesh unchanged) when the copies would need more
// than 2^32 - 1 vertices.
bool GiveCornerAttributes(const CornerAttributes& AFile, TTriangleMeshData& AMesh);

}  // namespace world3d
