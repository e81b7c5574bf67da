// Work over a mesh's vertices or triangles in fixed chunks of 16,384, on a
// pool when there is one and the work is larger than a chunk, else on the
// calling thread. Internal to TTriangleMesh::Make and its helpers.
#pragma once

#include <algorithm>
#include <cstddef>

#include "parallel/chunked_run.h"
#include "parallel/worker_pool.h"

namespace world3d {

inline constexpr std::size_t MeshChunk = 1 << 14;

// Runs work(begin, end) over [0, count).
template <class Work>
void ForMeshChunks(WorkerPool* APool, std::size_t ACount, Work&& AWork) {
  if (!APool || ACount <= MeshChunk) {
    for (std::size_t b = 0; b < ACount; b += MeshChunk) AWork(b, std::min(ACount, b + MeshChunk));
    return;
  }
  RunInChunks(*APool, ACount, MeshChunk,
              [&](std::size_t b, std::size_t e, std::size_t) { AWork(b, e); });
}

}  // namespace world3d
