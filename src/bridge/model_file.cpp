// A mesh file read through Assimp and turned into models.
#include "bridge/model_file.h"

#include <exception>
#include <new>

#include "parallel/thread_count.h"

namespace world3d {

bool LoadModelFile(const std::string& APath, double ARadius, const LoadBudget& ABudget,
                   ModelList& AModels, std::string& AError, const ImportChoices& AChoices) {
  AModels.clear();
  std::string reason;
  bool loaded = false;
  try {
    ImportedMeshes meshes;
    // The && keeps BuildModels from running on a failed import, so `reason` still holds the
    // importer's words.
    loaded = ImportMeshFile(APath, ABudget, meshes, reason, AChoices) &&
             BuildModels(meshes, ARadius, AModels, reason, ResolveThreads(AChoices.Threads),
                         AChoices.Edges);
  } catch (const std::bad_alloc&) {
    reason = "not enough memory";
  } catch (const std::exception& failure) {
    reason = failure.what();
  }
  if (!loaded) {
    // An exception part way through BuildModels can leave finished models in the list; clearing it
    // here keeps the promise that a failed load returns none.
    AModels.clear();
    AError = "cannot load '" + APath + "': " + reason;
  }
  return loaded;
}

}  // namespace world3d
