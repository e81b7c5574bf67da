// The importer's meshes joined into one array set, mesh after mesh.
#include "engine/import/imported_triangles.h"

#include <cmath>
#include <span>

#include "engine/import/material_surface.h"
#include "engine/readers/narrow_float.h"
#include "engine/readers/polygon_triangles.h"

namespace world3d {

namespace {

// Joins the meshes in two passes. The first looks at all of them to decide which optional arrays
// the result gets and to count the vertices; the second appends each mesh's vertices and then cuts
// its faces into triangles. Corners are shifted by the number of positions joined before their
// mesh, so a mesh's vertices have to be in place before its faces are cut. A failure in either
// pass goes through one helper that empties the result. ColorOr supplies the 24-bit colours, or a
// fallback where a mesh has none.
uint32_t ColorOr(int32_t color, uint32_t fallback) {
  return color == ImportedNoColor ? fallback : uint32_t(color) & 0xFFFFFF;
}

}  // namespace

bool ImportedToTriangleMesh(const ImportedMeshes& AMeshes, TTriangleMeshData& AMesh,
                            std::string& AReason) {
  AMesh = TTriangleMeshData{};
  const auto fail = [&](std::string reason) {
    AReason = std::move(reason);
    AMesh = TTriangleMeshData{};
    return false;
  };
  bool vertexColors = false, meshColors = false, oneColor = true;
  // The file's normals only when every mesh has them.
  bool normals = !AMeshes.empty();
  // Starts false for an empty list, because the loop below can only turn it off. A mesh without
  // vertices does not turn it off either: 0 coordinates match 0 positions.
  bool texCoords = !AMeshes.empty();
  bool textured = false, surfaces = false;
  uint64_t vertices = 0;
  for (const ImportedMesh& mesh : AMeshes) {
    vertexColors = vertexColors || !mesh.VertexColors.empty();
    meshColors = meshColors || mesh.Color != ImportedNoColor;
    oneColor = oneColor && mesh.Color == AMeshes.front().Color;
    vertices += mesh.Positions.size();
    normals = normals && mesh.Normals.size() == mesh.Positions.size();
    texCoords = texCoords && mesh.TexCoords.size() == mesh.Positions.size();
    textured = textured || mesh.HasTexture();
    surfaces = surfaces || HasSurface(mesh.Material);
  }
  // Every mesh of one colour: the mesh's Color, no array.
  if (meshColors && oneColor && !vertexColors) {
    // From here on AMesh.Color is also the fallback for meshes without a colour. Clearing
    // meshColors keeps FaceColors empty further down.
    AMesh.Color = ColorOr(AMeshes.front().Color, AMesh.Color);
    meshColors = false;
  }
  // Checked before anything is appended, so that base and base + corner below fit in 32 bits.
  if (vertices >= UINT32_MAX) return fail("it has more vertices than 32-bit numbers can number");
  AMesh.Positions.reserve(vertices);
  if (vertexColors) AMesh.VertexColors.reserve(vertices);
  if (normals) AMesh.Normals.reserve(vertices);
  if (texCoords) AMesh.TexCoords.reserve(vertices);

  // One material a mesh, when any has an image the mesh can be read with,
  // or a cut-out, two sides or a highlight.
  const bool materials = (textured && texCoords) || surfaces;
  if (materials) {
    // One entry for each mesh, even one without an image, so that the mesh number m serves as the
    // material number in FaceMaterials.
    for (const ImportedMesh& mesh : AMeshes) {
      AMesh.Materials.push_back(mesh.Material);
      AMesh.Materials.back().BaseColorTexture = mesh.EmbeddedTexels;
    }
  }
  PolygonTriangles cutter;
  uint32_t face = 0;
  for (std::size_t m = 0; m < AMeshes.size(); ++m) {
    const ImportedMesh& mesh = AMeshes[m];
    const uint32_t base = uint32_t(AMesh.Positions.size());
    for (std::size_t v = 0; v < mesh.Positions.size(); ++v) {
      const PlacedPoint& p = mesh.Positions[v];
      // Negating both Y and Z is a half turn about the X axis, not a mirroring, so the corners can
      // keep their order and the faces still point the same way.
      const TPoint3f q{NarrowToFloat(p.X), NarrowToFloat(-p.Y), NarrowToFloat(-p.Z)};
      // Tested after narrowing, since the float is what gets stored.
      if (!std::isfinite(q.X) || !std::isfinite(q.Y) || !std::isfinite(q.Z)) {
        return fail("mesh " + std::to_string(m) + ": vertex " + std::to_string(v) +
                    " has a coordinate that is not finite");
      }
      AMesh.Positions.push_back(q);
      if (normals) {
        // Turned as the positions are; a normal too large for a float
        // becomes the zero normal (lit by the ambient light alone).
        const PlacedPoint& n = mesh.Normals[v];
        const TPoint3f f{NarrowToFloat(n.X), NarrowToFloat(-n.Y), NarrowToFloat(-n.Z)};
        const bool finite = std::isfinite(f.X) && std::isfinite(f.Y) && std::isfinite(f.Z);
        AMesh.Normals.push_back(finite ? f : TPoint3f{});
      }
      if (texCoords) AMesh.TexCoords.push_back(mesh.TexCoords[v]);
      if (vertexColors) {
        AMesh.VertexColors.push_back(mesh.VertexColors.empty()
                                         ? ColorOr(mesh.Color, AMesh.Color)
                                         : uint32_t(mesh.VertexColors[v]) & 0xFFFFFF);
      }
    }
    if (!mesh.VertexColors.empty() && mesh.VertexColors.size() != mesh.Positions.size()) {
      return fail("mesh " + std::to_string(m) + ": the vertex colours do not match its vertices");
    }
    // Made anew for each mesh: a span keeps the length it was built with, and this one has to
    // reach the vertices just appended.
    const std::span<const TPoint3f> positions(AMesh.Positions);
    std::size_t start = 0;
    std::vector<uint32_t> corners;
    for (const uint32_t size : mesh.FaceSizes) {
      if (start + size > mesh.Corners.size()) {
        return fail("mesh " + std::to_string(m) +
                    ": the face sizes do not add up to its corner list");
      }
      corners.clear();
      for (std::size_t k = start; k < start + size; ++k) {
        // Compared with this mesh's own count, not the joined one. With base 10 and 4 vertices,
        // corner 4 would become 14, which could be a valid vertex of the next mesh.
        if (mesh.Corners[k] >= mesh.Positions.size()) {
          return fail("mesh " + std::to_string(m) + ": a face names vertex " +
                      std::to_string(mesh.Corners[k]) + " but the mesh has " +
                      std::to_string(mesh.Positions.size()) + " vertices");
        }
        corners.push_back(base + mesh.Corners[k]);
      }
      start += size;
      // The count of triangles added drives the inserts below, so the per-triangle arrays stay in
      // step with Indices. A quad that is face 7 adds two triangles, and FaceNumbers gets 7, 7.
      const std::size_t added = cutter.Append(positions, corners, AMesh.Indices);
      AMesh.FaceNumbers.insert(AMesh.FaceNumbers.end(), added, face);
      if (materials) AMesh.FaceMaterials.insert(AMesh.FaceMaterials.end(), added, uint32_t(m));
      if (meshColors && !vertexColors) {
        AMesh.FaceColors.insert(AMesh.FaceColors.end(), added, ColorOr(mesh.Color, AMesh.Color));
      }
      // Counted even when the face gave no triangle, so the numbers still match the order of faces
      // in the file.
      ++face;
    }
  }
  if (AMesh.Indices.empty()) return fail("the file holds no faces");
  bool numbered = true;
  // Numbers that merely repeat the triangle's own index say nothing, so they are dropped. A
  // triangle and then a quad give 0, 1, 1, which differs at the third entry and is kept.
  for (std::size_t t = 0; t < AMesh.FaceNumbers.size() && numbered; ++t) {
    numbered = AMesh.FaceNumbers[t] == t;
  }
  if (numbered) AMesh.FaceNumbers.clear();
  return true;
}

}  // namespace world3d
