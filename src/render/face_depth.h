// What a face hands the depth test, set up while it is planned: the
// camera-space corners of the face (flat faces, drawn whole) or of one
// triangle of its fan (Gouraud and Phong), the plane through them with the
// face's indices (depth_plane.h), and a fan triangle cut at the near plane
// (near_clip.h). Internal to the renderer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "render/depth_plane.h"
#include "render/near_clip.h"
#include "render/world_items.h"
#include "world3d/world.h"

namespace world3d::face_depth {

// The camera-space positions (ViewPos) of the corners 0, j + 1 and j + 2 of
// a face: triangle j of its fan.
inline std::array<TVector, 3> FanCorners(T3DModel& model, const TFace& face, std::size_t j) {
  if (j + 2 >= face.Vertices.size()) throw GuardFault("no fan triangle " + std::to_string(j));
  using world_items::VertexAt;
  return {VertexAt(model, face.Vertices[0]).ViewPos, VertexAt(model, face.Vertices[j + 1]).ViewPos,
          VertexAt(model, face.Vertices[j + 2]).ViewPos};
}

// The camera-space positions of all of a face's corners, in order.
inline std::vector<TVector> FaceCorners(T3DModel& model, const TFace& face) {
  std::vector<TVector> corners;
  corners.reserve(face.Vertices.size());
  for (int32_t index : face.Vertices) {
    corners.push_back(world_items::VertexAt(model, index).ViewPos);
  }
  return corners;
}

// The world's camera on a drawing target `factor` times the output frame's
// size along each axis.
inline DepthView ViewOf(const T3DWorld& world, uint8_t factor) {
  using Extended = long double;
  return {Extended(world.Camera.FocalLength), Extended(world.Camera.CenterX),
          Extended(world.Camera.CenterY), Extended(factor)};
}

// The depth of face `faceIndex` of model `modelIndex` (or of a triangle of
// its fan) from those corners.
inline FaceDepth DepthOfFace(const T3DWorld& world, uint8_t factor, int32_t modelIndex,
                             int32_t faceIndex, std::span<const TVector> corners) {
  return {PlaneThrough(corners, ViewOf(world, factor)), modelIndex, faceIndex};
}

// The same from all of the face's corners, read where they are.
inline FaceDepth DepthOfFace(const T3DWorld& world, uint8_t factor, int32_t modelIndex,
                             int32_t faceIndex, T3DModel& model, const TFace& face) {
  const auto corner = [&](std::size_t i) {
    return world_items::VertexAt(model, face.Vertices[i]).ViewPos;
  };
  return {PlaneThrough(face.Vertices.size(), corner, ViewOf(world, factor)), modelIndex,
          faceIndex};
}

// Whether any of the face's corners lies nearer than `nearDistance`
// (near_clip.h's CrossesNear, read where they are).
inline bool FaceCrossesNear(T3DModel& model, const TFace& face, double nearDistance) {
  if (!(nearDistance > 0.0)) return false;
  for (int32_t index : face.Vertices) {
    if (!(world_items::VertexAt(model, index).ViewPos.Z >= nearDistance)) return true;
  }
  return false;
}

// Fan triangle j of a face (`slots`, as the fan handed it) drawn with the
// depth test: handed to submit(triangle, &depth) with the plane of its
// corners, or, when a corner lies nearer than the camera's Near, cut there
// (near_clip.h) and handed over as the triangles of the cut part, whose
// corners cornerOf(upper, lower, cut) makes from the two corners of the
// face's edge a cut corner lies on (the same corner twice for one kept).
template <class Triangle, class CornerOf, class Submit>
void DrawFanTriangle(T3DWorld& world, uint8_t factor, int32_t modelIndex, int32_t faceIndex,
                     T3DModel& model, const TFace& face, std::size_t j, const Triangle& slots,
                     CornerOf&& cornerOf, Submit&& submit) {
  const std::array<TVector, 3> corners = FanCorners(model, face, j);
  const FaceDepth depth = DepthOfFace(world, factor, modelIndex, faceIndex, corners);
  if (!CrossesNear(corners, world.Camera.Near)) {
    submit(slots, &depth);
    return;
  }
  const std::size_t positions[3] = {0, j + 1, j + 2};
  auto corner = [&](const CutCorner& cut) {
    return cornerOf(world_items::VertexAt(model, face.Vertices[positions[cut.from]]),
                    world_items::VertexAt(model, face.Vertices[positions[cut.to]]), cut);
  };
  ForEachCutTriangle<Triangle>(CutAtNear(corners, world.Camera.Near), corner,
                               [&](const Triangle& cut) { submit(cut, &depth); });
}

}  // namespace world3d::face_depth
