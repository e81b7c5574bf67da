// The corner joining of the loader's build on all threads of a pool: every
// corner of the model's faces gets the model vertex of its place, numbered
// in the order the places are first used, exactly as the one-thread build
// (ModelBuilder in mesh_models.cpp) numbers them.
//
//   1. every mesh vertex finds its place's slot in one table, which all
//      threads fill at once (a slot is claimed by compare-and-swap); the
//      claiming vertex names the class of every vertex at that place
//      (which vertex claims does not matter, only which share it);
//   2. each class keeps the first corner that uses it (an atomic minimum);
//   3. a corner that is its class's first use opens a model vertex: counted
//      per chunk of corners, the counts summed in corner order, so the
//      numbers are the first-use order;
//   4. every corner reads its class's number.
// Nothing depends on the threads' interleaving, so any thread count gives
// the same numbers.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/import/imported_mesh.h"
#include "world3d/vector.h"

namespace world3d {

class WorkerPool;

struct JoinedCorners {
  std::vector<int32_t> ModelVertex;  // per corner: its model vertex
  std::vector<uint32_t> Source;      // per model vertex: the mesh vertex of its first use
};

// `corners` are mesh vertex numbers (below placed.size()), fewer than
// 2^32 - 1; `placed` the mesh's positions as the model holds them.
JoinedCorners JoinCorners(const ImportedMesh& mesh, const std::vector<TVector>& placed,
                          const std::vector<uint32_t>& corners, WorkerPool& pool);

}  // namespace world3d
