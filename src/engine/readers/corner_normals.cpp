// Corners' normals to vertices' normals, one pass over the corners.
#include "engine/readers/corner_normals.h"

#include <cstddef>
#include <unordered_map>

namespace world3d {

// Gives each mesh vertex one normal out of normals numbered per corner. One pass over the corners
// settles each vertex's normal number and redirects corners that disagree to copies held in side
// lists; after it the copies are appended and the normals looked up by number. AMesh is not
// written before that pass ends, so the early return leaves it whole. ACornerNormals needs an
// entry for each index.
bool GiveCornerNormals(const std::vector<TPoint3f>& AFileNormals,
                       const std::vector<uint32_t>& ACornerNormals, TTriangleMeshData& AMesh) {
  constexpr uint32_t None = UINT32_MAX;
  const std::size_t vertices = AMesh.Positions.size();
  std::vector<uint32_t> normalOf(vertices, None);  // each vertex's normal number
  std::vector<uint32_t> indices = AMesh.Indices;
  std::vector<TPoint3f> copies;         // positions of the added vertices
  std::vector<uint32_t> copyNormals;    // their normal numbers
  std::vector<uint32_t> copyOriginals;  // the vertex each copies
  std::unordered_map<uint64_t, uint32_t> copyOf;
  for (std::size_t i = 0; i < indices.size(); ++i) {
    const uint32_t v = indices[i], n = ACornerNormals[i];
    if (normalOf[v] == None) normalOf[v] = n;
    if (normalOf[v] == n) continue;
    // Vertex 2 with normal 5 gives 0x200000005, so no two pairs share a key.
    const uint64_t key = uint64_t(v) << 32 | n;
    auto [at, added] = copyOf.try_emplace(key, uint32_t(0));
    if (added) {
      // The highest number a copy can get is 2^32 - 2, since UINT32_MAX is refused.
      if (vertices + copies.size() >= UINT32_MAX) return false;
      at->second = uint32_t(vertices + copies.size());
      copies.push_back(AMesh.Positions[v]);
      copyNormals.push_back(n);
      copyOriginals.push_back(v);
    }
    indices[i] = at->second;
  }
  AMesh.Indices.swap(indices);
  AMesh.Positions.insert(AMesh.Positions.end(), copies.begin(), copies.end());
  if (!AMesh.VertexColors.empty()) {
    AMesh.VertexColors.reserve(AMesh.Positions.size());
    for (uint32_t v : copyOriginals) AMesh.VertexColors.push_back(AMesh.VertexColors[v]);
  }
  AMesh.Normals.assign(AMesh.Positions.size(), TPoint3f{});
  for (std::size_t v = 0; v < vertices; ++v) {
    if (normalOf[v] != None) AMesh.Normals[v] = AFileNormals[normalOf[v]];
  }
  for (std::size_t k = 0; k < copyNormals.size(); ++k) {
    AMesh.Normals[vertices + k] = AFileNormals[copyNormals[k]];
  }
  return true;
}

}  // namespace world3d
