// Every mesh file into TTriangleMeshData by one call: STL, PLY and OBJ by
// the fast readers (readers/mesh_reader.h), any other format through the
// importer (model_file.h) and the conversion of its meshes
// (imported_triangles.h). The same checks apply on both paths: the size
// cap and the memory budget before anything is read.
//
// Not here: TTriangleMesh::Make, which the caller applies to the result.
#pragma once

#include <string>
#include <vector>

#include "engine/load_checks/load_budget.h"
#include "engine/readers/mesh_read_choices.h"
#include "world3d/triangle_mesh.h"

namespace world3d {

class MeshReader;

// The importer's path alone, for any format Assimp reads (STL, PLY and OBJ
// too), with the embedded images decoded (one that cannot be adds a line to
// AWarnings). Returns false with the reason alone (no file name) in AReason.
bool ImportTriangleMeshFile(const std::string& APath, const MeshReadChoices& AChoices,
                            const LoadBudget& ABudget, TTriangleMeshData& AMesh,
                            std::string& AReason, std::vector<std::string>* AWarnings = nullptr);

// The fast reader where it takes the file, else the importer; the mesh
// takes AChoices' crease angle for Make. Returns false
// with one line in AError, "cannot load 'FILE': REASON"; AMesh is then
// empty. AReader (optional) keeps its buffers for the next file. With
// AChoices.Textures, the materials' images are read (material_textures.h):
// one that cannot be adds a line to AWarnings (when given), the load goes on.
bool ReadTriangleMeshFile(const std::string& APath, const MeshReadChoices& AChoices,
                          const LoadBudget& ABudget, TTriangleMeshData& AMesh, std::string& AError,
                          MeshReader* AReader = nullptr,
                          std::vector<std::string>* AWarnings = nullptr);

}  // namespace world3d
