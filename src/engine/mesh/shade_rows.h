// The shading of a run of samples of one whole triangle (not a clipped
// piece) along a row, Gouraud and Phong, in SIMD (Google Highway, chosen
// at run time). The plain form is the sample-by-sample shading of
// tile_shade.cpp; this one computes the same expressions in the same
// order, lane by lane: the edge functions turned into floats through
// doubles (exact while |E| < 2^53, see ShadeFitsSimd), every product and
// sum rounded one by one, divisions and square roots exact as IEEE makes
// them, the channels clamped to 0..255 and truncated.
#pragma once

#include <array>
#include <cstdint>

namespace world3d::mesh {

struct FrameSetup;

struct SimdRun {
  // Per run: the edge functions at its first sample, their step along the
  // row, and its length.
  std::array<int64_t, 3> e, stepX;
  int32_t count;
  // Per triangle: the perspective weights (1 / w_i) / area of the set-up
  // corners (TriangleSetup::k, not the depth plane's), and for each of the
  // triangle's own corners c the set-up corner whose weight is c's
  // barycentric coordinate.
  std::array<float, 3> k;
  std::array<int32_t, 3> setupCorner;
  // Gouraud: the lit colour of each corner (colour times level / 255).
  float litR[3], litG[3], litB[3];
  // Phong: the colours (one for all where !perCorner), and per corner its
  // unit camera-space normal and position; the frame, for its light.
  bool perCorner;
  float colorR[3], colorG[3], colorB[3];
  float nx[3], ny[3], nz[3], px[3], py[3], pz[3];
  const FrameSetup* frame;
};

// Colours (RGB) of the run's first samples into out, as many as fill whole
// vectors; returns how many (the rest are the caller's, in the plain form).
int32_t ShadeGouraudSimd(const SimdRun& run, uint32_t* out);
int32_t ShadePhongSimd(const SimdRun& run, uint32_t* out);
// Phong's light levels of the run's first samples, each truncated to
// 0..255 as a channel is (for a caller's coloring, which makes the colour
// of a level), as many as fill whole vectors; returns how many.
int32_t PhongLevelsSimd(const SimdRun& run, uint32_t* out);

// Whether the run's edge values stay below kSimdEdgeLimit (depth_rows.h) in
// magnitude (at its ends).
bool ShadeFitsSimd(const SimdRun& run);

}  // namespace world3d::mesh
