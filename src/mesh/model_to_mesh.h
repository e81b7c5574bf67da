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
//
// With AFlatFacesApart, each face that is not Smooth gets corners of its
// own (copies of its vertices, appended), so its vertex normals are its
// own: drawn smooth, it still shows flat, as the world draws it.
#pragma once

#include "world3d/model.h"
#include "world3d/triangle_mesh.h"

namespace world3d {

TTriangleMeshData ModelToMeshData(const T3DModel& AModel, bool AFlatFacesApart = false);

}  // namespace world3d
