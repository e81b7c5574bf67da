// A file's point turned into the mesh's own frame, Y up, right-handed. The
// same rotations as the importer's path (scene_meshes.cpp), seen from the
// mesh's frame instead of the screen's: the file's up axis becomes Y, and
// windings keep their sense.
//
//   file up   mesh (X, Y, Z)
//   Y         ( x,  y,  z)   as it is
//   Z         ( x,  z, -y)   -90 degrees about X
//   X         ( y,  x, -z)   the Z-up turn with the axes taken one step round
//
// Each is a permutation with a sign change, so every coordinate is exact.
// Not here: which axis a format puts up (the readers say).
#pragma once

#include "engine/load_checks/up_axis.h"
#include "world3d/triangle_mesh.h"

namespace world3d {

inline TPoint3f TurnUprightOf(float x, float y, float z, UpAxis up) {
  switch (up) {
    case UpAxis::X:
      return {y, x, -z};
    case UpAxis::Y:
      return {x, y, z};
    case UpAxis::Z:
      break;
  }
  return {x, z, -y};
}

}  // namespace world3d
