// What a caller chooses about how a mesh file is read by the fast readers,
// and the three ends a read can have.
//
// Not here: the reading itself (mesh_reader.h).
#pragma once

#include <cstdint>
#include <optional>

#include "engine/load_checks/up_axis.h"
#include "world3d/triangle_mesh.h"

namespace world3d {

struct MeshReadChoices {
  // Empty: the format's own up axis (Z for STL, Y for PLY and OBJ).
  std::optional<UpAxis> Up;
  // Threads the file is parsed on (0: all, see ResolveThreads); the mesh
  // does not depend on it.
  int32_t Threads = 0;
  // Given to the mesh where the file has no normals of its own
  // (TTriangleMeshData::CreaseAngleDegrees); 180 smooths every vertex.
  float CreaseAngleDegrees = DefaultCreaseAngleDegrees;
  // Whether the images the materials name are read and decoded (the one
  // loader's step; the fast readers only name them).
  bool Textures = true;
};

enum class ReadOutcome {
  Read,     // the mesh is filled
  Failed,   // the file is one of ours but cannot be read: the reason says why
  NotMine,  // not STL, PLY or OBJ: the caller reads it another way (Assimp)
};

}  // namespace world3d
