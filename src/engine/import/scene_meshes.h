// From the importer's scene to imported meshes: every mesh as each node
// places it (the node transforms applied, the file's up axis turned to the
// renderer's), with its faces as the file numbered them and its colours.
//
// Not here: checking indices or coordinates (mesh_models.h does, for every
// source of meshes), and reading the file (model_file.h).
#pragma once

#include <string>

#include "engine/load_checks/channel_byte.h"
#include "engine/import/imported_mesh.h"
#include "engine/load_checks/load_budget.h"
#include "engine/load_checks/up_axis.h"

#include "world3d/triangle_mesh.h"

struct aiScene;

namespace world3d {

// The colour of a mesh whose material gives none: the one default of every
// mesh (world3d/triangle_mesh.h).
inline constexpr int32_t DefaultMeshColor = int32_t(DefaultTriangleMeshColor);

// Fills AMeshes with one imported mesh per placement of a mesh by a node
// (a mesh placed twice is imported twice). Returns false with the reason in
// AError when the scene is inconsistent (a node naming a mesh that is not
// there, arrays missing) or when its placements would not fit in ABudget;
// the check of the budget comes before any mesh is copied. A mesh whose
// material gives no colour takes ADefaultColor (RGB order).
//
// AOwnMaterials false: the file's format holds no materials of its own
// (PLY, OFF), so the one the importer made up for it is a stand-in and the
// meshes take ADefaultColor, as the fast readers give them.
bool CollectSceneMeshes(const aiScene& AScene, UpAxis AUp, const LoadBudget& ABudget,
                        ImportedMeshes& AMeshes, std::string& AError,
                        int32_t ADefaultColor = DefaultMeshColor, bool AOwnMaterials = true);

}  // namespace world3d
