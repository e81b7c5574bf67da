// Corners' attributes to vertices' attributes, one pass over the corners.
#include "engine/readers/corner_attributes.h"

#include <cstddef>
#include <functional>
#include <unordered_map>

namespace world3d {
namespace {

// Marks a corner without that attribute; as an index it is never looked up.
constexpr uint32_t None = UINT32_MAX;

// What a corner names: its vertex's copy is chosen by both numbers.
struct Named {
  uint32_t Normal = None, TexCoord = None;
  bool operator==(const Named&) const = default;
};

struct CopyKey {
  uint32_t Vertex;
  Named What;
  bool operator==(const CopyKey&) const = default;
};

struct CopyKeyHash {
  std::size_t operator()(const CopyKey& k) const {
    const uint64_t a = uint64_t(k.Vertex) << 32 | k.What.Normal;
    // Vertex and normal fill the 64 bits, so the texture coordinate is mixed in after the
    // multiplication. Keys that collide are still told apart by CopyKey's equality.
    return std::hash<uint64_t>()(a * 0x9E3779B97F4A7C15ull ^ k.What.TexCoord);
  }
};

}  // namespace

// Splits vertices whose corners name different attributes. Each index must be below the number of
// positions, and the corner arrays given must cover every index. On false the mesh is unchanged,
// as nothing is written to it before the swap.
bool GiveCornerAttributes(const CornerAttributes& AFile, TTriangleMeshData& AMesh) {
  const bool normals = AFile.Normals != nullptr, texCoords = AFile.TexCoords != nullptr;
  const std::size_t vertices = AMesh.Positions.size();
  std::vector<Named> first(vertices);  // what each vertex's first corner names
  std::vector<uint8_t> seen(vertices, 0);
  std::vector<uint32_t> indices = AMesh.Indices;
  std::vector<uint32_t> copied;  // the vertex each added vertex copies
  std::vector<Named> copyNamed;  // and what it takes
  std::unordered_map<CopyKey, uint32_t, CopyKeyHash> copyOf;
  for (std::size_t i = 0; i < indices.size(); ++i) {
    const uint32_t v = indices[i];
    const Named named{normals ? (*AFile.CornerNormals)[i] : None,
                      texCoords ? (*AFile.CornerTexCoords)[i] : None};
    // The first corner keeps the vertex itself; others share one copy per distinct pair. In a mesh
    // of 10 vertices, corners of vertex 5 naming normals 1, 2, 2 get indices 5, 10, 10.
    if (!seen[v]) {
      seen[v] = 1;
      first[v] = named;
    }
    if (first[v] == named) continue;
    auto [at, added] = copyOf.try_emplace(CopyKey{v, named}, uint32_t(0));
    if (added) {
      // Checked before the cast, so a new index always fits in 32 bits and stays below UINT32_MAX.
      if (vertices + copied.size() >= UINT32_MAX) return false;
      at->second = uint32_t(vertices + copied.size());
      copied.push_back(v);
      copyNamed.push_back(named);
    }
    indices[i] = at->second;
  }
  AMesh.Indices.swap(indices);
  const std::size_t total = vertices + copied.size();
  AMesh.Positions.reserve(total);
  // Appended in the order of making, so entry k of copied lands at vertices + k, the index its
  // corners already hold.
  for (const uint32_t v : copied) AMesh.Positions.push_back(AMesh.Positions[v]);
  if (!AMesh.VertexColors.empty()) {
    AMesh.VertexColors.reserve(total);
    for (const uint32_t v : copied) AMesh.VertexColors.push_back(AMesh.VertexColors[v]);
  }
  const auto namedOf = [&](std::size_t v) -> const Named& {
    return v < vertices ? first[v] : copyNamed[v - vertices];
  };
  if (normals) {
    // Vertices that no corner uses, or whose corners name no normal, keep this zero.
    AMesh.Normals.assign(total, TPoint3f{});
    for (std::size_t v = 0; v < total; ++v) {
      const uint32_t n = namedOf(v).Normal;
      if (n != None) AMesh.Normals[v] = (*AFile.Normals)[n];
    }
  }
  if (texCoords) {
    AMesh.TexCoords.assign(total, TTexCoord{});
    for (std::size_t v = 0; v < total; ++v) {
      const uint32_t t = namedOf(v).TexCoord;
      if (t != None) AMesh.TexCoords[v] = (*AFile.TexCoords)[t];
    }
  }
  return true;
}

}  // namespace world3d
