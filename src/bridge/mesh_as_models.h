// A read-only mesh (the one loader's result, engine/import/mesh_file_reading.h)
// as the demo's models, for what only models draw: painter's order,
// wireframe and the export of a scene. The mesh goes back into imported
// meshes (the importer's terms, Y down) and through BuildModels, the same
// builder the importer's path feeds, so the models come out as that path
// gives them:
// - positions: the half turn (x, -y, -z) of the mesh's floats, exact;
// - faces: the triangles of one face number, in a row, are joined again
//   into their polygon (the walk round the edges no other of its
//   triangles shares, from the first triangle's first corner); a group that
//   does not close into one such ring stays as its triangles;
// - colours: the mesh's colour, or one imported mesh per face colour (in
//   the order the colours first appear), or the vertex colours.
//
// Not here: reading files, or where the models go in a scene.
#pragma once

#include <string>

#include "bridge/mesh_models.h"
#include "world3d/triangle_mesh.h"

namespace world3d {

// The mesh in the importer's terms, ready for BuildModels.
ImportedMeshes ImportedMeshesOf(const TTriangleMesh& AMesh);

// ImportedMeshesOf, then BuildModels (centred, radius ARadius); false with
// the reason alone in AError when no face is left.
bool BuildModelsOfMesh(const TTriangleMesh& AMesh, double ARadius, ModelList& AModels,
                       std::string& AError, int32_t AThreads, bool AEdges = true);
// The same on a caller's pool (mesh_models.h).
bool BuildModelsOfMesh(const TTriangleMesh& AMesh, double ARadius, ModelList& AModels,
                       std::string& AError, WorkerPool* APool, bool AEdges = true);

}  // namespace world3d
