// Checked access to the world's models, faces and vertices for the drawing
// routines. A null model, or an index outside its array, is a run-time error
// that the caller's guard reports; nothing is read out of bounds.
#pragma once

#include <array>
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

// The camera-space positions (ViewPos) of the corners 0, j + 1 and j + 2 of
// a face: triangle j of its fan.
inline std::array<TVector, 3> FanCorners(T3DModel& model, const TFace& face, std::size_t j) {
  if (j + 2 >= face.Vertices.size()) throw GuardFault("no fan triangle " + std::to_string(j));
  return {VertexAt(model, face.Vertices[0]).ViewPos, VertexAt(model, face.Vertices[j + 1]).ViewPos,
          VertexAt(model, face.Vertices[j + 2]).ViewPos};
}

// The camera-space positions of all of a face's corners, in order.
inline std::vector<TVector> FaceCorners(T3DModel& model, const TFace& face) {
  std::vector<TVector> corners;
  corners.reserve(face.Vertices.size());
  for (int32_t index : face.Vertices) corners.push_back(VertexAt(model, index).ViewPos);
  return corners;
}

}  // namespace world3d::world_items
