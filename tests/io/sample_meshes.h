// Small imported meshes for the loader's tests: a mesh made from a list of
// positions and faces, and the shapes the tests cut.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/import/imported_mesh.h"

namespace world3d::testing {

// A mesh of the given positions (in the XY plane) and faces.
inline ImportedMesh MeshOf(const std::vector<PlacedPoint>& positions,
                           const std::vector<std::vector<uint32_t>>& faces,
                           int32_t color = 0x336699) {
  ImportedMesh mesh;
  mesh.Positions = positions;
  for (const auto& face : faces) {
    mesh.FaceSizes.push_back(uint32_t(face.size()));
    mesh.Corners.insert(mesh.Corners.end(), face.begin(), face.end());
  }
  mesh.Color = color;
  return mesh;
}

inline const std::vector<PlacedPoint> Square{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
// An arrowhead: corner 2 at (1, 0.3), the notch, is reflex.
inline const std::vector<PlacedPoint> Arrow{{0, 0, 0}, {2, -1, 0}, {1, 0.3, 0}, {2, 1, 0}};
inline const std::vector<PlacedPoint> Pentagon{{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 2, 0}, {-1, 1, 0}};

}  // namespace world3d::testing
