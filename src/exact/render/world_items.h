// Checked access to the world's models, faces and vertices for the drawing
// routines. A null model, or an index outside its array, is a run-time error
// that the caller's guard reports; nothing is read out of bounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "world3d/message.h"
#include "world3d/world.h"

namespace world3d::world_items {

inline T3DModel& ModelAt(T3DWorld& world, int32_t index) {
  if (index < 0 || std::size_t(index) >= world.Models.size() || !world.Models[index]) {
    throw GuardFault("no model at index " + std::to_string(index));
  }
  return *world.Models[index];
}

inline TFace& FaceAt(T3DModel& model, int32_t index) {
  if (index < 0 || std::size_t(index) >= model.Faces.size()) {
    throw GuardFault("no face at index " + std::to_string(index));
  }
  return model.Faces[index];
}

inline TVertex& VertexAt(T3DModel& model, int32_t index) {
  if (index < 0 || std::size_t(index) >= model.Vertices.size()) {
    throw GuardFault("no vertex at index " + std::to_string(index));
  }
  return model.Vertices[index];
}

}  // namespace world3d::world_items
