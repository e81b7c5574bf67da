// The fan of a smooth face as Gouraud and Phong shading both draw it: the
// model and face looked up under the shading's guard, the face cut into the
// fan (0, 1, 2), (0, 2, 3), ... (face_fan.h), each triangle clipped to the
// drawing target's last column and row. What differs between the shadings
// is the `Shading`'s:
//   Triangle                       the fan's triangle type
//   kFaceGuard                     the guard's text, shown when anything fails
//   Shading(world, pipeline, model, face, factor)
//   Fill(slot, position)           a corner from the face's vertex at position
//   Submit(maxX, maxY, t)          one triangle handed to the pipeline
// It lights and scans nothing itself. Internal to the renderer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "exact/render/face_fan.h"
#include "exact/render/frame_pipeline.h"
#include "exact/render/frame_settings.h"
#include "exact/render/world_items.h"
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

    triangle_walk::ForEachFanTriangle<Triangle>(
        face.Vertices.size(), [&](auto& slot, size_t position) { shading.Fill(slot, position); },
        [&](const Triangle& slots) {
          const int32_t maxX = triangle_walk::LastIndex(frame.viewportWidth, frame.shift);
          const int32_t maxY = triangle_walk::LastIndex(frame.viewportHeight, frame.shift);
          shading.Submit(maxX, maxY, slots);
        });
  });
}

}  // namespace world3d::fan_face
