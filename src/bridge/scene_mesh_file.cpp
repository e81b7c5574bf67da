// A model file read by the engine's one loader, made and checked.
#include "bridge/scene_mesh_file.h"

#include <exception>
#include <iostream>
#include <new>
#include <utility>
#include <vector>

#include "bridge/mesh_placing.h"
#include "engine/import/load_watchdog.h"
#include "engine/readers/mesh_reader.h"
#include "parallel/pool_loan.h"

namespace world3d {

bool LoadSceneMesh(const std::string& AProgram, const std::string& APath, int32_t AThreads,
                   std::shared_ptr<const TTriangleMesh>& AMesh, std::string& AError,
                   MeshReader* AReader) {
  AMesh.reset();
  MeshReadChoices choices;
  choices.Threads = AThreads;
  MeshReader ownReader;
  MeshReader& reader = AReader ? *AReader : ownReader;
  TTriangleMeshData data;
  std::vector<std::string> warnings;
  const bool read = ReadTriangleMeshWatched(AProgram, APath, choices, data, AError, &reader, &warnings);
  for (const std::string& warning : warnings) std::cerr << AProgram << ": warning: " << warning << '\n';
  if (!read) return false;
  std::string reason;
  try {
    // The reader's threads build the mesh too: one pool for the load.
    const PoolLoan loan(&reader.Pool(AThreads));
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
