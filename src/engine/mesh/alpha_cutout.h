// The depth pass of a triangle whose material cuts out (TAlphaMode Mask,
// or Blend drawn as Mask): sample by sample, a sample inside and nearer
// than what it holds is kept only where its alpha, the material factor's
// alpha times the texture's (read as the shading pass reads it,
// sample_weights.h), is at or above the cut-off; a sample cut out keeps
// what it had, as GL's discard before the depth test. One plain form:
// such triangles never take the SIMD depth boxes. Internal to the
// renderer.
//
// Not here: the triangles without a cut-out (depth_rows.h) or colours.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/mesh/mesh_raster.h"
#include "engine/texture/texture_sampling.h"

namespace world3d::mesh {

struct Cutout {
  const TTexture* texture = nullptr;  // null: the factor's alpha alone
  TextureWraps wraps;
  TTexCoord uv[3];
  float alpha = 1.0f;   // the factor's
  float cutoff = 0.5f;
  int32_t factor = 1;   // samples a pixel side (the texture's level of detail)
};

// The cut-out of set-up triangle t into out; false where its material has
// none (FrameSetup::materials off, no material, or Opaque).
bool CutoutOf(const FrameContext& frame, const TriangleSetup& t, Cutout& out);

// Samples [sx0, sx1] x [sy0, sy1] of t (depth and entry: the first
// sample's, rows `stride` apart), each tested against the edges, the depth
// ((float(E0) k0 + float(E1) k1) + float(E2) k2, as depth_rows.h) and
// the cut-off; t.entry is what a kept sample holds.
void CutoutSamples(const TriangleSetup& t, const Cutout& cutout, int32_t sx0, int32_t sx1,
                   int32_t sy0, int32_t sy1, float* depth, uint32_t* entry, std::size_t stride);

}  // namespace world3d::mesh
