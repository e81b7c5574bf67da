// Test hooks of the mesh rasteriser. Internal; for the project's tests.
#pragma once

#include <cstdint>
#include <vector>

#include "world3d/mesh_renderer.h"

namespace world3d {

namespace mesh {
// Draws the renderer's frame counting, per sample (W*N x H*N, row-major),
// how many triangles cover it before the depth test: 1 everywhere inside a
// closed surface's front, seen once. Counts wrap past 65535.
void RenderCoverage(TMeshRenderer& renderer, int32_t width, int32_t height,
                    std::vector<uint16_t>& counts);
// Draws the renderer's frame with the plain forms: the vertex projection
// and the vertices' normals and light levels one vertex at a time, the
// set-up pass's rejections and the tiles' set-ups one triangle at a time,
// the depth boxes sample by sample, the shading one sample at a time, the
// pixels resolved with the factor read at run time; for comparison with
// the SIMD projection, lanes, batches, boxes, the runs and the resolve
// unrolled per factor of Render.
void RenderPlainForms(TMeshRenderer& renderer, int32_t width, int32_t height,
                        const TMeshFrameOutputs& outputs);
}  // namespace mesh
}  // namespace world3d
