// A mesh file read through Assimp into imported meshes.
#include "engine/import/scene_import.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <exception>
#include <string_view>

#include "engine/import/budget_io_system.h"
#include "engine/load_checks/file_precheck.h"

namespace world3d {

namespace {

// What the importer is asked for: a checked scene without the parts the
// renderer does not use (it keeps the file's normals, texture coordinates
// and embedded images). Triangulation is not asked for: it would cut every
// polygon, convex ones too (polygon_split.h cuts only what it must). Nor is
// joining identical vertices: BuildModels joins them by exact place in one
// hashed pass, where the importer's step took 1.5 to 3 s for the 3 million
// corners of a million-triangle STL file.
constexpr unsigned ImportSteps = aiProcess_ValidateDataStructure | aiProcess_RemoveComponent;
constexpr int DroppedComponents =
    aiComponent_TANGENTS_AND_BITANGENTS | aiComponent_BONEWEIGHTS | aiComponent_ANIMATIONS |
    aiComponent_LIGHTS | aiComponent_CAMERAS;

// The 3D-printing formats put Z up; the rest put Y up.
UpAxis UpAxisOf(const std::string& path) {
  const std::string extension = LowerExtension(path);
  return extension == "stl" || extension == "3mf" || extension == "amf" ? UpAxis::Z : UpAxis::Y;
}

// The importer's own words, with the one case it words obscurely named
// plainly.
std::string ImportFailure(const std::string& text) {
  if (text.find("No suitable reader found") != std::string::npos) {
    return "unknown format: no reader recognises it";
  }
  std::string_view words = text;
  while (!words.empty() && (words.back() == '\n' || words.back() == ' ')) words.remove_suffix(1);
  return "malformed file: " + std::string(words);
}

}  // namespace

bool ImportMeshFile(const std::string& APath, const LoadBudget& ABudget, ImportedMeshes& AMeshes,
                    std::string& AReason, const ImportChoices& AChoices) {
  AMeshes.clear();
  if (!PrecheckModelFile(APath, LoadRoute::Importer, ABudget, AReason)) return false;
  Assimp::Importer importer;
  importer.SetPropertyInteger(AI_CONFIG_PP_RVC_FLAGS, DroppedComponents);
  auto* files = new BudgetIOSystem(ABudget.MaxFileBytes());
  importer.SetIOHandler(files);  // the importer owns it from here on
  const aiScene* scene = importer.ReadFile(APath, ImportSteps);
  if (scene == nullptr) {
    AReason = files->Refusal().empty() ? ImportFailure(importer.GetErrorString())
                                       : files->Refusal();
    return false;
  }
  // PLY and OFF hold no materials: the importer's is a stand-in (white for
  // PLY, grey for OFF), and such a mesh takes the one default colour.
  const std::string extension = LowerExtension(APath);
  const bool ownMaterials = extension != "ply" && extension != "off";
  return CollectSceneMeshes(*scene, AChoices.Up.value_or(UpAxisOf(APath)), ABudget, AMeshes,
                            AReason, AChoices.DefaultColor, ownMaterials);
}

}  // namespace world3d
