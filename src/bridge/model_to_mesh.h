// The demo's model as a mesh for TMeshRenderer: every face fanned into
// triangles from its first corner (face number = the face's index), one
// colour per triangle: the face's HSL colour (Hue, Lightness, Saturation as
// stored) through HSLToRGB, as the demo colours a face (geometry/color.cpp).
//
// The demo's world has +Y down and +Z away from the viewer; a mesh is Y up
// (triangle_mesh.h). Positions become (X, -Y, -Z): a half turn about X, so
// the handedness and every face's front (the side its normal (P1 - P0) x
// (P2 - P0) points to) stay as they are. Faces with fewer than 3 corners
// are left out. Throws std::invalid_argument for a corner index outside the
// vertices or a position that is not finite (naming it).

#pragma once

#include <cstddef>
#include <vector>

#include "world3d/model.h"
#include "world3d/triangle_mesh.h"

namespace world3d {

struct ModelMeshOptions {
  // Each face that is not Smooth gets corners of its own (copies of its
  // vertices, appended), so its vertex normals are its own: drawn smooth,
  // it still shows flat, as the world draws it.
  bool FlatFacesApart = false;
  // For the lightness coloring (lightness_coloring.h), where the light sets
  // the lightness: each
  // face's colour at lightness 128 (its hue and saturation at their fullest)
  // instead of at its stored lightness, which may be anything (0 makes it
  // black, and black has no hue). The HSL of an RGB colour is not exactly
  // the HSL it was made from: a channel may end a few levels off the
  // world's.
  bool ForLightness = false;
  // When set, a face with a corner outside the vertices or at a position
  // not finite as a float is left out, its index appended here, instead of
  // an exception (a position of no face left in is kept as the origin).
  std::vector<std::size_t>* SkippedFaces = nullptr;
};

TTriangleMeshData ModelToMeshData(const T3DModel& AModel, const ModelMeshOptions& AOptions = {});

}  // namespace world3d
