// Reading a texture as GL's GL_LINEAR_MIPMAP_LINEAR does: the level of
// detail from the texture coordinates' derivatives across the screen, then
// a bilinear read of the two levels either side (weights rounded to 1/256,
// as GL's implementations keep 8 bits of a texel's fraction), blended. The plain form:
// one sample at a time, in float; a fast form must give the same bits.
//
// Coordinates that are not finite read as 0; coordinates far outside
// [0, 1] are first brought within 2^20 of it, so every read lands on a
// texel of the image whatever the input. Internal to the library.
#pragma once

#include "world3d/texture.h"

namespace world3d {

struct TexelColor {
  float R = 0, G = 0, B = 0, A = 0;  // 0 to 255
};

struct TextureWraps {
  TTextureWrap S = TTextureWrap::Repeat;  // across
  TTextureWrap T = TTextureWrap::Repeat;  // up
};

// GL's lambda: log2 of the larger of the screen's two steps measured in
// texels of level 0 (|d(s, t)/dx| and |d(s, t)/dy| scaled by the size);
// not clamped. A step that is zero, not finite or a NaN gives -infinity
// (the image read as magnified).
float TextureLevelOfDetail(const TTexture& ATexture, float ADsDx, float ADtDx, float ADsDy,
                           float ADtDy);

// Level ALevel read bilinearly at (s, t).
TexelColor SampleBilinear(const TTexture& ATexture, int32_t ALevel, float AS, float AT,
                          TextureWraps AWraps);

// The two levels around ALod read and blended (ALod at or below 0: level 0
// alone; at or past the last level: the last alone).
TexelColor SampleTrilinear(const TTexture& ATexture, float AS, float AT, float ALod,
                           TextureWraps AWraps);

}  // namespace world3d
