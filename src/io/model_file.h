// Reading a mesh file into models: OBJ, STL (text and binary), PLY, glTF 2
// and GLB, OFF, 3MF, Collada and whatever else Assimp reads. The file is
// checked first (file_precheck.h), then imported with the node transforms,
// faces and colours kept and everything else (textures, normals, texture
// coordinates, animations, lights, cameras) dropped, then turned into
// models centred on the origin with the given radius (mesh_models.h).
//
// Not here: drawing, and where the models go in a scene.
#pragma once

#include <optional>
#include <string>

#include "load_checks/load_budget.h"
#include "io/mesh_models.h"
#include "io/scene_meshes.h"

namespace world3d {

// What a caller may choose about how a file is read; the defaults are what
// both demo programs show.
struct TImportChoices {
  std::optional<TUpAxis> Up;  // empty: the format's own (Z for STL, 3MF, AMF; else Y)
  int32_t DefaultColor = DefaultMeshColor;  // RGB, for meshes the file gives no colour
  // The models' edge lists, which only wireframe drawing reads. A caller
  // that never draws wireframe (the thumbnailer) saves their time and memory.
  bool Edges = true;
  // Threads the models are built on (0: all); the models do not depend on it.
  int32_t Threads = 0;
};

// The first half of a load: the file checked and imported, its meshes
// collected (not yet checked or turned into models). Returns false with the
// reason alone (no file name) in AReason.
bool ImportMeshFile(const std::string& APath, const TLoadBudget& ABudget, TImportedMeshes& AMeshes,
                    std::string& AReason, const TImportChoices& AChoices = {});

// The whole load: ImportMeshFile, then BuildModels. Returns false with one
// line in AError, "cannot load 'FILE': REASON", when the file cannot be
// loaded; AModels is then empty.
bool LoadModelFile(const std::string& APath, double ARadius, const TLoadBudget& ABudget,
                   TModelList& AModels, std::string& AError, const TImportChoices& AChoices = {});

}  // namespace world3d
