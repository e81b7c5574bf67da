// What a mesh file holds once it is read, in the project's own terms: the
// meshes with their node transforms applied and their faces as lists of
// corner indices, exactly as the file numbered them, plus their colours.
//
// Nothing here is checked yet: indices may lie outside the vertex list and
// coordinates may not be finite. Turning these meshes into models
// (mesh_models.h) checks both; reading a file (model_file.h) fills them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/load_checks/placed_point.h"
#include "world3d/triangle_mesh.h"

namespace world3d {

struct ImportedMesh {
  std::vector<PlacedPoint> Positions;  // placed by the nodes, the up axis turned to -Y
  std::vector<uint32_t> Corners;       // the corners of every face, face after face
  std::vector<uint32_t> FaceSizes;     // corners per face, in file order
  int32_t Color = 0;                   // RGB order (red in bits 16-23)
  std::vector<int32_t> VertexColors;   // one per position in RGB order, or empty
  // One per position, the file's own, turned as the positions are (not
  // unit length), or empty when the file gives none.
  std::vector<PlacedPoint> Normals;
  // One per position (the first set the file gives), or empty.
  std::vector<TTexCoord> TexCoords;
  // The mesh's material: its name, its image file as written (when it is
  // a file) and its wraps; an embedded image comes as its file's bytes
  // (PNG or JPEG, decoded later) or as texels. Meshes sharing an image
  // share these.
  TMeshMaterial Material;
  std::shared_ptr<const std::vector<uint8_t>> EmbeddedImage;
  std::shared_ptr<const TTexture> EmbeddedTexels;
  bool HasTexture() const {
    return !Material.BaseColorTextureFile.empty() || EmbeddedImage || EmbeddedTexels;
  }
};

using ImportedMeshes = std::vector<ImportedMesh>;

}  // namespace world3d
