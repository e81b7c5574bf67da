// Straight (not premultiplied) colour from a frame drawn over black and its
// coverage: a pixel a share of whose samples faces cover holds about
// colour x share over black; divided back, it gives the faces' colour, so a
// picture with that alpha sits on any background. The coverage is the
// depth-tested Render's own (TSurface::Alpha).
//
// Not here: drawing the frame, writing the picture (png_writer.h).
#pragma once

#include <cstdint>
#include <vector>

#include "world3d/bitmap.h"

namespace world3d {

// One channel's straight colour from its value over black and the pixel's
// alpha: value x 255 / alpha rounded to nearest, halves to even, at most
// 255 (the box filter's rounding can leave it a step high); 0 where alpha
// is 0. The plain form: one integer division for every pair.
uint8_t UnpremultipliedChannelPlain(uint8_t AOverBlack, uint8_t AAlpha);

// The same values. Most pixels of a picture are whole (alpha 255: the value
// itself) or empty (0), and skip the division.
inline uint8_t UnpremultipliedChannel(uint8_t AOverBlack, uint8_t AAlpha) {
  if (AAlpha == 255) return AOverBlack;
  if (AAlpha == 0) return 0;
  return UnpremultipliedChannelPlain(AOverBlack, AAlpha);
}

// Turns AOverBlack (blue, green, red, unused) into straight colour in bytes
// 0-2 and ACoverage, one value per pixel row-major, in byte 3. Throws
// std::invalid_argument when ACoverage does not have one value per pixel.
void MergeCoverageIntoAlpha(TBitmap& AOverBlack, const std::vector<uint8_t>& ACoverage);

}  // namespace world3d
