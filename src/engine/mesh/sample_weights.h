// A sample's perspective-correct barycentric coordinates in its whole
// triangle and their exact derivatives across the screen (from the edge
// functions' steps), and the texture read they lead to: what the shading
// pass and the depth pass's alpha cut-out both take, so both read one
// texel at one level of detail. Internal to the renderer.
//
// Not here: lighting (tile_shade.cpp) or the depth test (tile_raster.cpp).
#pragma once

#include <cstdint>

#include "engine/mesh/mesh_raster.h"
#include "engine/texture/texture_sampling.h"

namespace world3d::mesh {

struct SampleWeights {
  float b[3] = {0, 0, 0};   // at the sample
  float bx[3] = {0, 0, 0};  // change per sample along X
  float by[3] = {0, 0, 0};  // and along Y
};

// (w0 a0 + w1 a1) + w2 a2, in that order.
inline float Mix(const float w[3], float a0, float a1, float a2) {
  return (w[0] * a0 + w[1] * a1) + w[2] * a2;
}

// The weights of the sample whose edge functions are e (the set-up's
// corners); kPiece: the set-up is a clipped piece of its triangle.
template <bool kPiece>
SampleWeights WeightsAt(const TriangleSetup& t, const int64_t e[3]) {
  float p[3], px[3], py[3];
  for (int i = 0; i < 3; ++i) {
    p[i] = float(e[i]) * t.k[i];
    px[i] = float(t.stepX[i]) * t.k[i];
    py[i] = float(t.stepY[i]) * t.k[i];
  }
  const float sum = (p[0] + p[1]) + p[2];
  const float sumX = (px[0] + px[1]) + px[2], sumY = (py[0] + py[1]) + py[2];
  const float inverse = 1.0f / sum;
  SampleWeights w;
  for (int i = 0; i < 3; ++i) {
    const float bi = p[i] * inverse;
    const float bxi = (px[i] - bi * sumX) * inverse;
    const float byi = (py[i] - bi * sumY) * inverse;
    if constexpr (kPiece) {
      for (int k = 0; k < 3; ++k) {
        const float f = t.piece->bary[t.corner[i]][k];
        w.b[k] += bi * f;
        w.bx[k] += bxi * f;
        w.by[k] += byi * f;
      }
    } else {
      w.b[t.corner[i]] += bi;
      w.bx[t.corner[i]] += bxi;
      w.by[t.corner[i]] += byi;
    }
  }
  return w;
}

// The texture read trilinearly at the sample's texture coordinate, its
// level of detail from the coordinate's steps across a pixel of `factor`
// samples (GL's level of detail is per pixel, whatever the supersampling).
inline TexelColor TexelAt(const TTexture& texture, TextureWraps wraps, const TTexCoord uv[3],
                          const SampleWeights& w, int32_t factor) {
  const float pixel = float(factor);
  const float s = Mix(w.b, uv[0].U, uv[1].U, uv[2].U), t = Mix(w.b, uv[0].V, uv[1].V, uv[2].V);
  const float lod = TextureLevelOfDetail(
      texture, pixel * Mix(w.bx, uv[0].U, uv[1].U, uv[2].U),
      pixel * Mix(w.bx, uv[0].V, uv[1].V, uv[2].V), pixel * Mix(w.by, uv[0].U, uv[1].U, uv[2].U),
      pixel * Mix(w.by, uv[0].V, uv[1].V, uv[2].V));
  return SampleTrilinear(texture, s, t, lod, wraps);
}

}  // namespace world3d::mesh
