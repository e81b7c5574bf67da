// The faces of a frame that survive culling, in list order (model by model,
// face by face): the bounding-sphere test per model, the back-face test and
// the frustum test per face. Two forms with one result:
//   Find        the reference, on the calling thread;
//   FindPooled  chunks of faces on a worker pool, joined in list order.
//
// The back-face test carries state from face to face: the unit direction to
// the last face centre it could form. A face whose centre is exactly at the
// eye has no direction (UnitVector shows its message) and is tested with
// the one before it, zero at the start of a frame. In the pooled form the
// faces of a chunk before its first formed direction are tested when the
// chunks are joined, with the direction the chunks before it ended on.
//
// Both forms take the back-face and frustum side tests from cull_tests.h,
// which settles most of them in double arithmetic with the plain form's
// answer.
//
// Failures stop the frame where the reference stops it: a model slot that
// is empty, a face naming a vertex outside its model (seen by the frustum
// test). Both throw GuardFault after every message shown before that point.
// Not here: what the faces look like; light, projection, drawing.
#pragma once

#include <cstddef>

#include "world3d/world.h"

namespace world3d {
class WorkerPool;
}

namespace world3d::visible_faces {

TVisibleIndexArray Find(T3DWorld& world);
// Chunks of face_chunks::Size faces.
TVisibleIndexArray FindPooled(T3DWorld& world, WorkerPool& pool);

}  // namespace world3d::visible_faces
