// A mesh file read through Assimp into imported meshes: OBJ, STL (text and
// binary), PLY, glTF 2 and GLB, OFF, 3MF, Collada and whatever else Assimp
// reads. The file is checked first (file_precheck.h), then imported with
// the node transforms, faces and colours kept and everything else
// (textures, normals, texture coordinates, animations, lights, cameras)
// dropped.
//
// Not here: making a mesh of them (imported_triangles.h) or models
// (src/bridge/model_file.h).
#pragma once

#include <optional>
#include <string>

#include "engine/import/scene_meshes.h"
#include "engine/load_checks/load_budget.h"

namespace world3d {

// What a caller may choose about how a file is read; the defaults are what
// both demo programs show.
struct ImportChoices {
  std::optional<UpAxis> Up;                 // empty: the format's own (Z for STL, 3MF, AMF; else Y)
  int32_t DefaultColor = DefaultMeshColor;  // RGB, for meshes the file gives no colour
  // The models' edge lists, which only wireframe drawing reads. A caller
  // that never draws wireframe (the thumbnailer) saves their time and memory.
  bool Edges = true;
  // Threads the models are built on (0: all); the models do not depend on it.
  int32_t Threads = 0;
};

// The file checked and imported, its meshes collected (not yet checked,
// not yet made into a mesh or models). Returns false with the
// reason alone (no file name) in AReason.
bool ImportMeshFile(const std::string& APath, const LoadBudget& ABudget, ImportedMeshes& AMeshes,
                    std::string& AReason, const ImportChoices& AChoices = {});

}  // namespace world3d
