// The fast readers first, the importer for what they leave.
#include "engine/import/mesh_file_reading.h"

#include <exception>
#include <new>

#include "engine/import/imported_triangles.h"
#include "engine/import/scene_import.h"
#include "engine/readers/mesh_reader.h"

namespace world3d {

bool ImportTriangleMeshFile(const std::string& APath, const TMeshReadChoices& AChoices,
                            const TLoadBudget& ABudget, TTriangleMeshData& AMesh,
                            std::string& AReason) {
  TImportChoices choices;
  choices.Up = AChoices.Up;
  choices.DefaultColor = ImportedNoColor;
  choices.Threads = AChoices.Threads;
  TImportedMeshes meshes;
  return ImportMeshFile(APath, ABudget, meshes, AReason, choices) &&
         ImportedToTriangleMesh(meshes, AMesh, AReason);
}

bool ReadTriangleMeshFile(const std::string& APath, const TMeshReadChoices& AChoices,
                          const TLoadBudget& ABudget, TTriangleMeshData& AMesh, std::string& AError,
                          TMeshReader* AReader) {
  std::string reason;
  bool read = false;
  try {
    TMeshReader own;
    TMeshReader& reader = AReader != nullptr ? *AReader : own;
    switch (reader.Read(APath, AChoices, ABudget, AMesh, reason)) {
      case TReadOutcome::Read:
        read = true;
        break;
      case TReadOutcome::Failed:
        break;
      case TReadOutcome::NotMine:
        read = ImportTriangleMeshFile(APath, AChoices, ABudget, AMesh, reason);
        break;
    }
  } catch (const std::bad_alloc&) {
    reason = "not enough memory";
  } catch (const std::exception& failure) {
    reason = failure.what();
  }
  if (!read) {
    AMesh = TTriangleMeshData{};
    AError = "cannot load '" + APath + "': " + reason;
  }
  return read;
}

}  // namespace world3d
