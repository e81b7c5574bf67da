// A mesh file read through Assimp and turned into models.
#include "bridge/model_file.h"

#include <exception>
#include <filesystem>
#include <new>
#include <system_error>

#include "engine/import/load_watchdog.h"
#include "parallel/thread_count.h"

namespace world3d {

bool LoadModelFile(const std::string& APath, double ARadius, const LoadBudget& ABudget,
                   ModelList& AModels, std::string& AError, const ImportChoices& AChoices) {
  AModels.clear();
  std::string reason;
  bool loaded = false;
  try {
    ImportedMeshes meshes;
    loaded = ImportMeshFile(APath, ABudget, meshes, reason, AChoices) &&
             BuildModels(meshes, ARadius, AModels, reason, ResolveThreads(AChoices.Threads),
                         AChoices.Edges);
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

bool LoadModelWatched(const std::string& AProgram, const std::string& APath, double ARadius,
                      ModelList& AModels, std::string& AError, const ImportChoices& AChoices) {
  const LoadBudget budget = MachineLoadBudget();
  std::error_code error;
  const uint64_t size = std::filesystem::file_size(APath, error);  // the loader reports errors
  const LoadWatchdog watch(AProgram, APath, LoadTimeLimit(error ? 0 : size), budget.Bytes);
  return LoadModelFile(APath, ARadius, budget, AModels, AError, AChoices);
}

}  // namespace world3d
