// A mesh file read through Assimp and turned into models.
#include "io/model_file.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <exception>
#include <string_view>

#include "io/file_precheck.h"
#include "io/scene_meshes.h"

namespace world3d {

namespace {

// What the importer is asked for. Vertices are joined by position and
// colour alone (normals and texture coordinates are removed first), so the
// renderer's vertex normals are smooth across shared corners even for
// formats such as STL that repeat every corner. Triangulation is not asked
// for: quads stay quads (mesh_models.h splits only what it must).
constexpr unsigned ImportSteps =
    aiProcess_ValidateDataStructure | aiProcess_RemoveComponent | aiProcess_JoinIdenticalVertices;
constexpr int DroppedComponents =
    aiComponent_NORMALS | aiComponent_TANGENTS_AND_BITANGENTS | aiComponent_TEXCOORDS |
    aiComponent_BONEWEIGHTS | aiComponent_ANIMATIONS | aiComponent_TEXTURES | aiComponent_LIGHTS |
    aiComponent_CAMERAS;

// The 3D-printing formats put Z up; the rest put Y up.
TUpAxis UpAxisOf(const std::string& path) {
  const std::string extension = LowerExtension(path);
  return extension == "stl" || extension == "3mf" || extension == "amf" ? TUpAxis::Z
                                                                         : TUpAxis::Y;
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

bool Load(const std::string& path, double radius, const TLoadBudget& budget, TModelList& models,
          std::string& reason) {
  if (!PrecheckModelFile(path, budget, reason)) return false;
  Assimp::Importer importer;
  importer.SetPropertyInteger(AI_CONFIG_PP_RVC_FLAGS, DroppedComponents);
  const aiScene* scene = importer.ReadFile(path, ImportSteps);
  if (scene == nullptr) {
    reason = ImportFailure(importer.GetErrorString());
    return false;
  }
  TImportedMeshes meshes;
  if (!CollectSceneMeshes(*scene, UpAxisOf(path), budget, meshes, reason)) return false;
  importer.FreeScene();  // the importer's copy is no longer needed
  return BuildModels(meshes, radius, models, reason);
}

}  // namespace

bool LoadModelFile(const std::string& APath, double ARadius, const TLoadBudget& ABudget,
                   TModelList& AModels, std::string& AError) {
  AModels.clear();
  std::string reason;
  bool loaded = false;
  try {
    loaded = Load(APath, ARadius, ABudget, AModels, reason);
  } catch (const std::bad_alloc&) {
    reason = "not enough memory";
  } catch (const std::exception& failure) {
    reason = failure.what();
  }
  if (!loaded) {
    AModels.clear();
    AError = "cannot load '" + APath + "': " + reason;
  }
  return loaded;
}

}  // namespace world3d
