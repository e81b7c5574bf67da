// The scene's models written to a mesh file through Assimp's exporter, so
// they can be opened in other 3D tools. The format follows the file name's
// extension:
//
//   .obj   Wavefront OBJ, geometry only (no material library), polygons kept
//   .ply   binary PLY, polygons kept
//   .stl   binary STL, faces split into triangles
//   .gltf  glTF 2 text, faces split into triangles, with its buffer in a
//          second file beside it, named by Assimp (scene.gltf: scene.bin)
//   .glb   glTF 2 binary, faces split into triangles
//
// One mesh per model, in the world's order, named "model N" (N from 1).
// Coordinates are stored as floats, turned from the renderer's axes (+Y
// down, +Z away from the viewer) to the usual ones of 3D tools (+Y up, +Z
// towards the viewer): (x, y, z) becomes (x, -y, -z), a half turn about X,
// so shapes and the winding of faces are kept. The formats that carry a
// material get each model's wireframe colour as its diffuse colour.
//
// Not here: reading mesh files, or anything of the renderer's own state
// (normals, edges, flat or smooth faces); a file is written all or nothing
// (file_commit.h).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "world3d/model.h"

namespace world3d {

// The formats models can be written in.
enum class ExportFormat { Obj, Ply, Stl, Gltf, Glb };

// The format for a file name's extension (any case), or nothing when the
// extension is not one of the five.
std::optional<ExportFormat> MeshFormatOf(std::string_view APath);

// The extensions offered, for messages: ".obj, .ply, .stl, .gltf or .glb".
inline constexpr char MeshExtensions[] = ".obj, .ply, .stl, .gltf or .glb";

// Whether the format keeps faces of more than three corners as they are.
bool KeepsPolygons(ExportFormat AFormat);

// Writes AModels to APath. Returns false with a one-line AError naming the
// file when the extension is unknown, a model cannot be written (an index
// outside its vertices, a face of fewer than three corners, a coordinate
// that is not finite) or the file cannot be written; no file is then left.
bool ExportModels(const std::vector<std::unique_ptr<T3DModel>>& AModels, const std::string& APath,
                  std::string& AError);

}  // namespace world3d
