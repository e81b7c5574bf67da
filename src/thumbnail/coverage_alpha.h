// Alpha from coverage: the same frame drawn once over black and once over
// white tells, pixel by pixel, how much of it the models cover. Where the
// two agree the models cover it all (alpha 255); where they differ by 255
// nothing covers it (alpha 0); in between, at supersampled edges, the
// difference is the uncovered share of the box filter's samples.
//
// Not here: drawing the two frames (thumbnail_picture.h).
#pragma once

#include "world3d/bitmap.h"

namespace world3d {

// Turns AOverBlack into a picture with straight (not premultiplied) colour
// in bytes 0-2 and alpha in byte 3, from AOverWhite of the same size.
// Throws std::invalid_argument when the sizes differ.
void MergeCoverageIntoAlpha(TBitmap& AOverBlack, const TBitmap& AOverWhite);

// One pixel's alpha from its channels over black and over white (blue,
// green, red), and one channel's straight colour from its value over black.
uint8_t CoverageAlpha(const uint8_t* AOverBlack, const uint8_t* AOverWhite);
uint8_t UnpremultipliedChannel(uint8_t AOverBlack, uint8_t AAlpha);

}  // namespace world3d
