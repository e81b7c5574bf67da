// The vertex pass of a frame: every vertex named by a visible face is lit
// (unless Phong shading lights per pixel), moved into camera space and
// projected, once, by the first visible face (in list order) that names it;
// the others keep what earlier frames left and Done = false. Two forms with
// one result:
//   Prepare        the reference, on the calling thread;
//   PreparePooled  chunks of visible faces on a worker pool.
//
// The pooled form first finds, for each vertex, the first face that names
// it (the least list position, by an atomic minimum per vertex), then lets
// the chunk holding that face prepare it. A chunk's messages are those of
// its faces' vertices in the reference's order, and the chunks are joined
// in list order, so the messages are the reference's. A face naming a
// vertex outside its model stops the pass where the reference stops it:
// the vertices first named before that corner are prepared, no others, and
// GuardFault is thrown after their messages.
// Not here: choosing the faces, drawing them.
#pragma once

#include <cstddef>

#include "world3d/world.h"

namespace world3d {
class WorkerPool;
}

namespace world3d::vertex_pass {

void Prepare(T3DWorld& world, const TVisibleIndexArray& visible);
// Chunks of face_chunks::Size visible faces.
void PreparePooled(T3DWorld& world, const TVisibleIndexArray& visible, WorkerPool& pool);

}  // namespace world3d::vertex_pass
