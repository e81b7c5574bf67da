// The fast readers first, the importer for what they leave.
#include "engine/import/mesh_file_reading.h"

#include <exception>
#include <new>

#include "engine/import/imported_triangles.h"
#include "engine/import/scene_import.h"
#include "engine/readers/mesh_reader.h"

namespace world3d {

bool ImportTriangleMeshFile(const std::string& APath, const MeshReadChoices& AChoices,
                            const LoadBudget& ABudget, TTriangleMeshData& AMesh,
                            std::string& AReason) {
  ImportChoices choices;
  choices.Up = AChoices.Up;
  choices.DefaultColor = ImportedNoColor;
  choices.Threads = AChoices.Threads;
  ImportedMeshes meshes;
  return ImportMeshFile(APath, ABudget, meshes, AReason, choices) &&
         ImportedToTriangleMesh(meshes, AMesh, AReason);
}

bool ReadTriangleMeshFile(const std::string& APath, const MeshReadChoices& AChoices,
                          const LoadBudget& ABudget, TTriangleMeshData& AMesh, std::string& AError,
                          MeshReader* AReader) {
  std::string reason;
  bool read = false;
  try {
    MeshReader own;
    MeshReader& reader = AReader != nullptr ? *AReader : own;
    switch (reader.Read(APath, AChoices, ABudget, AMesh, reason)) {
      case ReadOutcome::Read:
        read = true;
        break;
      case ReadOutcome::Failed:
        break;
      case ReadOutcome::NotMine:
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
    return false;
  }
  AMesh.CreaseAngleDegrees = AChoices.CreaseAngleDegrees;
  return true;
}

}  // namespace world3d
