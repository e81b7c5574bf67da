// A mesh back into imported meshes, its polygons joined again.
#include "bridge/mesh_as_models.h"

#include <algorithm>
#include <unordered_map>

namespace world3d {

namespace {

// The corners of the ring round triangles [first, last) of AIndices, from
// the first triangle's first corner, into ARing; false (ARing unspecified)
// when the edges no other triangle of the group shares do not form one
// simple ring through every corner.
bool JoinPolygon(const std::vector<uint32_t>& AIndices, std::size_t first, std::size_t last,
                 std::vector<uint32_t>& ARing) {
  // Directed edges; a group is small (a polygon's triangles), so plain lists.
  std::vector<std::pair<uint32_t, uint32_t>> edges;
  for (std::size_t t = first; t < last; ++t) {
    const uint32_t* c = AIndices.data() + 3 * t;
    edges.push_back({c[0], c[1]});
    edges.push_back({c[1], c[2]});
    edges.push_back({c[2], c[0]});
  }
  std::vector<std::pair<uint32_t, uint32_t>> outer;
  for (const auto& e : edges) {
    const bool shared = std::count(edges.begin(), edges.end(), std::pair{e.second, e.first}) > 0;
    if (!shared) outer.push_back(e);
  }
  const std::size_t corners = (last - first) + 2;  // a ring of n corners has n - 2 triangles
  if (outer.size() != corners) return false;
  ARing.clear();
  uint32_t at = AIndices[3 * first];
  for (std::size_t k = 0; k < corners; ++k) {
    if (std::find(ARing.begin(), ARing.end(), at) != ARing.end()) return false;
    ARing.push_back(at);
    const auto next = std::find_if(outer.begin(), outer.end(),
                                   [&](const auto& e) { return e.first == at; });
    if (next == outer.end()) return false;
    at = next->second;
  }
  return at == ARing.front();
}

}  // namespace

ImportedMeshes ImportedMeshesOf(const TTriangleMesh& AMesh) {
  const std::vector<uint32_t>& indices = AMesh.Indices();
  const std::vector<uint32_t>& faceColors = AMesh.FaceColors();
  std::vector<PlacedPoint> positions(AMesh.VertexCount());
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const TPoint3f& p = AMesh.Positions()[i];
    positions[i] = {double(p.X), -double(p.Y), -double(p.Z)};
  }
  // One imported mesh per colour when the triangles have their own.
  ImportedMeshes meshes;
  std::unordered_map<uint32_t, std::size_t> meshOfColor;
  const auto addMesh = [&](uint32_t color, bool last) {
    ImportedMesh& mesh = meshes.emplace_back();
    mesh.Positions = last ? std::move(positions) : positions;
    mesh.Color = int32_t(color & 0xFFFFFFu);
    for (uint32_t rgb : AMesh.VertexColors()) mesh.VertexColors.push_back(int32_t(rgb & 0xFFFFFFu));
  };
  if (faceColors.empty()) addMesh(AMesh.Color(), true);  // the common case: one mesh
  const auto meshFor = [&](std::size_t triangle) -> ImportedMesh& {
    if (faceColors.empty()) return meshes.front();
    const auto [slot, added] = meshOfColor.try_emplace(faceColors[triangle], meshes.size());
    if (added) addMesh(faceColors[triangle], false);
    return meshes[slot->second];
  };
  std::vector<uint32_t> ring;
  const std::size_t triangles = AMesh.TriangleCount();
  for (std::size_t first = 0; first < triangles;) {
    std::size_t last = first + 1;
    while (last < triangles && AMesh.FaceNumber(last) == AMesh.FaceNumber(first) &&
           (faceColors.empty() || faceColors[last] == faceColors[first])) {
      ++last;
    }
    ImportedMesh& mesh = meshFor(first);
    if (last - first > 1 && JoinPolygon(indices, first, last, ring)) {
      mesh.Corners.insert(mesh.Corners.end(), ring.begin(), ring.end());
      mesh.FaceSizes.push_back(uint32_t(ring.size()));
    } else {
      for (std::size_t t = first; t < last; ++t) {
        mesh.Corners.insert(mesh.Corners.end(), indices.begin() + std::ptrdiff_t(3 * t),
                            indices.begin() + std::ptrdiff_t(3 * t + 3));
        mesh.FaceSizes.push_back(3);
      }
    }
    first = last;
  }
  return meshes;
}

bool BuildModelsOfMesh(const TTriangleMesh& AMesh, double ARadius, ModelList& AModels,
                       std::string& AError, int32_t AThreads, bool AEdges) {
  return BuildModels(ImportedMeshesOf(AMesh), ARadius, AModels, AError, AThreads, AEdges);
}

bool BuildModelsOfMesh(const TTriangleMesh& AMesh, double ARadius, ModelList& AModels,
                       std::string& AError, WorkerPool* APool, bool AEdges) {
  return BuildModels(ImportedMeshesOf(AMesh), ARadius, AModels, AError, APool, AEdges);
}

}  // namespace world3d
