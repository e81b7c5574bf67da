// The fan of a smooth face as Gouraud and Phong shading both draw it: the
// model and face looked up under the shading's guard, the face cut into the
// fan (0, 1, 2), (0, 2, 3), ... (face_fan.h), each triangle clipped to the
// drawing target's last column and row and, with the depth test, given the
// plane of its own corners and cut at Near when it reaches nearer
// (face_depth.h). What differs between the shadings is the `Shading`'s:
//   Triangle                       the fan's triangle type
//   kFaceGuard                     the guard's text, shown when anything fails
//   Shading(world, pipeline, model, face, factor)
//   Fill(slot, position)           a corner from the face's vertex at position
//   CornerAtNear(a, b, cut)        a corner cut at Near on edge a-b (or a kept)
//   Submit(maxX, maxY, t, depth)   one triangle handed to the pipeline
// It lights and scans nothing itself. Internal to the renderer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/face_depth.h"
#include "render/face_fan.h"
#include "render/frame_pipeline.h"
#include "render/frame_settings.h"
#include "render/near_clip.h"
#include "render/world_items.h"
#include "world3d/message.h"
#include "world3d/world.h"

namespace world3d::fan_face {

// Face `faceIndex` of model `modelIndex` drawn as its fan by `Shading` with
// the frame's settings; the positions are scaled by the supersampling factor
// in long double and rounded once to float by the shading.
template <class Shading>
void Draw(T3DWorld& world, FramePipeline& pipeline, const FrameSettings& frame,
          int32_t modelIndex, int32_t faceIndex) {
  using Triangle = typename Shading::Triangle;
  Guarded(Shading::kFaceGuard, [&] {
    T3DModel& model = world_items::ModelAt(world, modelIndex);
    TFace& face = world_items::FaceAt(model, faceIndex);
    const long double factor = frame.factor;
    Shading shading(world, pipeline, model, face, factor);

    size_t fanTriangle = 0;
    triangle_walk::ForEachFanTriangle<Triangle>(
        face.Vertices.size(), [&](auto& slot, size_t position) { shading.Fill(slot, position); },
        [&](const Triangle& slots) {
          const int32_t maxX = triangle_walk::LastIndex(frame.viewportWidth, frame.shift);
          const int32_t maxY = triangle_walk::LastIndex(frame.viewportHeight, frame.shift);
          const size_t j = fanTriangle++;
          if (!frame.depthTested) {
            shading.Submit(maxX, maxY, slots, nullptr);
            return;
          }
          face_depth::DrawFanTriangle(
              world, frame.factor, modelIndex, faceIndex, model, face, j, slots,
              [&](const TVertex& a, const TVertex& b, const CutCorner& cut) {
                return shading.CornerAtNear(a, b, cut);
              },
              [&](const Triangle& triangle, const FaceDepth* depth) {
                shading.Submit(maxX, maxY, triangle, depth);
              });
        });
  });
}

}  // namespace world3d::fan_face
