// The one way the demo programs load a model file: the engine's loader
// under the load watch (engine/import/load_watchdog.h: the fast readers
// for STL, PLY and OBJ, Assimp for the rest), the read-only mesh made on
// the caller's threads, and checked to have a face the scene can place
// (mesh_placing.h). No model is built here: the demo builds them from the
// mesh when it needs them.
//
// Not here: drawing, or the thumbnailer's reading (its own size cap).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "world3d/triangle_mesh.h"

namespace world3d {

class MeshReader;

// Returns false with one line in AError, "cannot load 'FILE': REASON"
// (AMesh then empty). AReader (optional) keeps its buffers for the next file.
bool LoadSceneMesh(const std::string& AProgram, const std::string& APath, int32_t AThreads,
                   std::shared_ptr<const TTriangleMesh>& AMesh, std::string& AError,
                   MeshReader* AReader = nullptr);

}  // namespace world3d
