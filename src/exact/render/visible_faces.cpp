// Culling: the reference loop and the same loop in chunks on a pool.
#include "exact/render/visible_faces.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "parallel/chunked_run.h"
#include "exact/geometry/message_capture.h"
#include "exact/render/cull_tests.h"
#include "exact/render/face_chunks.h"
#include "exact/render/world_items.h"
#include "world3d/message.h"

namespace world3d::visible_faces {
namespace {

using cull_tests::FacingTest;
using world_items::ModelAt;
using world_items::VertexAt;

// A face of a model that crosses the frustum survives when, for every plane,
// at least one of its corners lies inside; a face without corners does not.
bool FaceInsideFrustum(const TCamera& camera, T3DModel& model, const TFace& face) {
  for (uint8_t plane = 0; plane < 6; ++plane) {
    bool anyInside = false;
    for (int32_t index : face.Vertices) {
      if (cull_tests::InsidePlane(camera, plane, VertexAt(model, index).Position)) {
        anyInside = true;
        break;
      }
    }
    if (!anyInside) return false;
  }
  return true;
}

// The models whose sphere is not outside the frustum, their faces numbered
// on from one model to the next.
struct ModelSpan {
  T3DModel* model;
  int32_t index;
  TSphereVisibility sphere;
  std::size_t first;  // the number of its face 0
};

// A face tested before the chunk had a direction of its own: its back-face
// test waits for the direction the chunks before it end on.
struct PendingFace {
  enum class Frustum : uint8_t { Outside, Inside, Fails };
  TVisibleIndex entry;
  TVector normal;
  Frustum frustum;
  std::size_t messagesThrough;  // the chunk's messages up to this face's own
};

struct Chunk {
  std::vector<PendingFace> pending;
  TVisibleIndexArray visible;  // the faces after the pending ones, in order
  FacingTest facing;           // the back-face test as the chunk left it
  std::vector<std::string> messages;
  std::exception_ptr failure;  // where the reference would stop: after `visible`
};

void FindInChunk(const T3DWorld& world, const std::vector<ModelSpan>& spans, std::size_t begin,
                 std::size_t end, Chunk& chunk) {
  MessageCapture capture(chunk.messages);
  const TVector& eye = world.Camera.Position;
  auto span = std::upper_bound(spans.begin(), spans.end(), begin,
                               [](std::size_t at, const ModelSpan& s) { return at < s.first; }) -
              1;
  try {
    for (std::size_t at = begin; at < end; ++at) {
      while (std::next(span) != spans.end() && at >= std::next(span)->first) ++span;
      const auto k = int32_t(at - span->first);
      const TFace& face = span->model->Faces[std::size_t(k)];
      const TVector toFace = SubVectors(face.Center, eye);
      const bool crossing = span->sphere == SphereCrossing;
      if (world.BackfaceCulling) {
        FacingTest::Outcome facing = chunk.facing.Test(face.Normal, toFace);
        if (facing == FacingTest::Outcome::NoDirection) {
          if (!chunk.facing.Formed()) {
            PendingFace waiting{{span->index, k, DotProduct(toFace, toFace)},
                                face.Normal,
                                PendingFace::Frustum::Inside,
                                chunk.messages.size()};
            if (crossing) {
              try {
                if (!FaceInsideFrustum(world.Camera, *span->model, face)) {
                  waiting.frustum = PendingFace::Frustum::Outside;
                }
              } catch (...) {
                waiting.frustum = PendingFace::Frustum::Fails;
              }
            }
            chunk.pending.push_back(waiting);
            continue;
          }
          facing = FacingTest::FacesAway(face.Normal, chunk.facing.Direction())
                       ? FacingTest::Outcome::Away
                       : FacingTest::Outcome::Toward;
        }
        if (facing == FacingTest::Outcome::Away) continue;
      }
      if (crossing && !FaceInsideFrustum(world.Camera, *span->model, face)) continue;
      chunk.visible.push_back({span->index, k, DotProduct(toFace, toFace)});
    }
  } catch (...) {
    chunk.failure = std::current_exception();
  }
}

}  // namespace

TVisibleIndexArray Find(T3DWorld& world) {
  TVisibleIndexArray visible;
  // The back-face test with the direction it carries from face to face.
  FacingTest facing;
  for (int32_t j = 0; j < int32_t(world.Models.size()); ++j) {
    T3DModel& model = ModelAt(world, j);
    const TSphereVisibility sphere = world.Camera.SphereVisibility(model.BoundingSphere);
    if (sphere == SphereOutside) continue;
    for (int32_t k = 0; k < int32_t(model.Faces.size()); ++k) {
      const TFace& face = model.Faces[k];
      const TVector toFace = SubVectors(face.Center, world.Camera.Position);
      if (world.BackfaceCulling) {
        const FacingTest::Outcome outcome = facing.Test(face.Normal, toFace);
        if (outcome == FacingTest::Outcome::Away) continue;
        if (outcome == FacingTest::Outcome::NoDirection &&
            FacingTest::FacesAway(face.Normal, facing.Direction())) {
          continue;
        }
      }
      if (sphere == SphereCrossing && !FaceInsideFrustum(world.Camera, model, face)) continue;
      visible.push_back({j, k, DotProduct(toFace, toFace)});
    }
  }
  return visible;
}

TVisibleIndexArray FindPooled(T3DWorld& world, WorkerPool& pool) {
  // The models in order up to the first empty slot, where the reference
  // stops once the faces before it are done.
  std::vector<ModelSpan> spans;
  std::size_t faces = 0;
  std::exception_ptr emptySlot;
  for (int32_t j = 0; j < int32_t(world.Models.size()); ++j) {
    T3DModel* model = nullptr;
    try {
      model = &ModelAt(world, j);
    } catch (const GuardFault&) {
      emptySlot = std::current_exception();
      break;
    }
    const TSphereVisibility sphere = world.Camera.SphereVisibility(model->BoundingSphere);
    if (sphere == SphereOutside || model->Faces.empty()) continue;
    spans.push_back({model, j, sphere, faces});
    faces += model->Faces.size();
  }

  const std::size_t chunkFaces = face_chunks::Size(world, faces);
  std::vector<Chunk> chunks(ChunksOf(faces, chunkFaces));
  RunInChunks(pool, faces, chunkFaces, [&](std::size_t begin, std::size_t end, std::size_t c) {
    FindInChunk(world, spans, begin, end, chunks[c]);
  });

  // Joined in order, each chunk's waiting faces tested with the direction
  // the chunks before it left.
  TVisibleIndexArray visible;
  TVector toward = ZeroVector;
  for (const Chunk& chunk : chunks) {
    for (const PendingFace& face : chunk.pending) {
      if (FacingTest::FacesAway(face.normal, toward)) continue;
      if (face.frustum == PendingFace::Frustum::Fails) {
        for (std::size_t m = 0; m < face.messagesThrough; ++m) ShowMessage(chunk.messages[m]);
        throw GuardFault("face names a vertex outside its model");
      }
      if (face.frustum == PendingFace::Frustum::Inside) visible.push_back(face.entry);
    }
    visible.insert(visible.end(), chunk.visible.begin(), chunk.visible.end());
    for (const std::string& text : chunk.messages) ShowMessage(text);
    if (chunk.failure) std::rethrow_exception(chunk.failure);
    if (chunk.facing.Formed()) toward = chunk.facing.Direction();
  }
  if (emptySlot) std::rethrow_exception(emptySlot);
  return visible;
}

}  // namespace world3d::visible_faces
