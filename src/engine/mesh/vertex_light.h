// What the shading needs of a run of one mesh's vertices: each normal to
// camera space (double, stored float) and made unit length (float), then
// Gouraud's light level at the vertex or Phong's normal itself. A plain
// form (one vertex after another) and a SIMD form (Google Highway, chosen
// at run time) computing the same expressions in the same order lane by
// lane, each product and sum rounded one by one, square roots and
// divisions exact as IEEE makes them.
#pragma once

#include <cstddef>

#include "engine/mesh/mesh_raster.h"

namespace world3d::mesh {

// A run's camera-space positions (read) and where its results go: level
// for Gouraud, nx, ny, nz for Phong (the others are not touched).
struct LitRun {
  const float *x, *y, *z;
  float* level;
  float *nx, *ny, *nz;
};

void LightVerticesPlain(const FrameSetup& s, const SlotFrame& f, const TPoint3f* normals,
                        std::size_t count, const LitRun& run);
void LightVerticesSimd(const FrameSetup& s, const SlotFrame& f, const TPoint3f* normals,
                       std::size_t count, const LitRun& run);

}  // namespace world3d::mesh
