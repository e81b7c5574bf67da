// A model file read by the engine's one loader, made and checked.
#include "bridge/scene_mesh_file.h"

#include <cctype>
#include <exception>
#include <filesystem>
#include <new>
#include <utility>

#include "bridge/mesh_models.h"
#include "bridge/mesh_placing.h"
#include "engine/import/scene_import.h"
#include "engine/import/load_watchdog.h"

namespace world3d {

namespace {

// A file the loader refused is refused in the words the programs have
// always used: the importer's and the model builder's reason, when they
// refuse it too (else the loader's own line stays). Only on this error
// path, never for a file that loads.
void ImportersReason(const std::string& APath, int32_t AThreads, std::string& AError) {
  // Only the fast readers' formats: any other file was the importer's
  // already, under the load watch, and is not read again outside it.
  std::string extension = std::filesystem::path(APath).extension().string();
  for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (extension != ".stl" && extension != ".ply" && extension != ".obj") return;
  try {
    TImportChoices choices;
    choices.Threads = AThreads;
    TImportedMeshes meshes;
    TModelList models;
    std::string reason;
    const TLoadBudget budget = MachineLoadBudget();
    if (!ImportMeshFile(APath, budget, meshes, reason, choices) ||
        !BuildModels(meshes, 1.0, models, reason, 1, false)) {
      AError = "cannot load '" + APath + "': " + reason;
    }
  } catch (const std::exception&) {
    // The loader's own line stays.
  }
}

}  // namespace

bool LoadSceneMesh(const std::string& AProgram, const std::string& APath, int32_t AThreads,
                   std::shared_ptr<const TTriangleMesh>& AMesh, std::string& AError,
                   TMeshReader* AReader) {
  AMesh.reset();
  TMeshReadChoices choices;
  choices.Threads = AThreads;
  TTriangleMeshData data;
  if (!ReadTriangleMeshWatched(AProgram, APath, choices, data, AError, AReader)) {
    ImportersReason(APath, AThreads, AError);
    return false;
  }
  std::string reason;
  try {
    std::shared_ptr<const TTriangleMesh> mesh = TTriangleMesh::Make(std::move(data), AThreads);
    TMeshTransform placing;
    // Whether a mesh can be placed does not depend on the size it is placed at.
    if (PlaceMesh(*mesh, 1.0, placing, reason)) {
      AMesh = std::move(mesh);
      return true;
    }
  } catch (const std::bad_alloc&) {
    reason = "not enough memory";
  } catch (const std::exception& failure) {
    reason = failure.what();
  }
  AError = "cannot load '" + APath + "': " + reason;
  return false;
}

}  // namespace world3d
