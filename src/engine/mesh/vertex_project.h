// A run of one mesh's vertices to camera space (double, stored float) and
// to fixed-point sample positions, or the mark that their triangles are
// clipped: a plain form (one vertex after another) and a SIMD form
// (Google Highway, chosen at run time) computing the same expressions in
// the same order lane by lane, in double, each product and sum rounded
// one by one, the floats made as ToFloat does and the fixed point rounded
// to nearest, ties to even, as nearbyint does.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/mesh/mesh_raster.h"

namespace world3d::mesh {

// Where a run's results go: the camera-space floats and the fixed point,
// one per vertex.
struct ProjectedRun {
  float *x, *y, *z;
  int32_t *sx, *sy;
};

void ProjectVerticesPlain(const FrameSetup& s, const SlotFrame& f, const TPoint3f* positions,
                          std::size_t count, const ProjectedRun& out);
void ProjectVerticesSimd(const FrameSetup& s, const SlotFrame& f, const TPoint3f* positions,
                         std::size_t count, const ProjectedRun& out);

}  // namespace world3d::mesh
