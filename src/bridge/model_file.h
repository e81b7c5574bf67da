// Reading a mesh file into the demo's models: the file imported through
// Assimp (src/engine/import/scene_import.h), then turned into models
// centred on the origin with the given radius (mesh_models.h).
//
// Not here: drawing, and where the models go in a scene.
#pragma once

#include <string>

#include "bridge/mesh_models.h"
#include "engine/import/scene_import.h"
#include "engine/load_checks/load_budget.h"

namespace world3d {

// The whole load: ImportMeshFile, then BuildModels. Returns false with one
// line in AError, "cannot load 'FILE': REASON", when the file cannot be
// loaded; AModels is then empty.
bool LoadModelFile(const std::string& APath, double ARadius, const LoadBudget& ABudget,
                   ModelList& AModels, std::string& AError, const ImportChoices& AChoices = {});

}  // namespace world3d
