// The model files the benchmark loads, made by the benchmark itself: a
// latitude-longitude sphere of any number of triangles, written as binary
// STL, binary PLY and OBJ.
//
//            pole (vertex 0)
//          /  |  \            ring 1 .. stacks-1: `segments` vertices each
//   ring 1 o--o--o--o ...     cap rows: one triangle per segment
//          | /| /| /          middle rows: two triangles per segment
//   ring 2 o--o--o--o ...
//            ...
//            pole (last vertex)
//
//   vertices:  segments * (stacks - 1) + 2
//   triangles: segments * (2 * stacks - 2)
//
// Not here: loading them (src/engine/import) or timing anything.
#pragma once

#include <cstdint>
#include <string>

#include "engine/import/imported_mesh.h"

namespace world3d::bench {

// A unit sphere, wound outward in the file's own right-handed frame.
ImportedMesh SphereMesh(int32_t segments, int32_t stacks);

// Each throws std::runtime_error when the file cannot be written.
void WriteBinaryStl(const ImportedMesh& mesh, const std::string& path);
void WriteBinaryPly(const ImportedMesh& mesh, const std::string& path);
// Coordinates as the shortest text that reads back as the same float.
void WriteObj(const ImportedMesh& mesh, const std::string& path);

}  // namespace world3d::bench
