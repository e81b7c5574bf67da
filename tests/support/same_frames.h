// Whether two frames have the same size and the same four bytes in every
// pixel.
#pragma once

#include <cstdint>

#include "world3d/bitmap.h"

namespace world3d::testing {

inline bool SameFrames(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int32_t y = 0; y < a.Height(); ++y) {
    for (int32_t x = 0; x < a.Width(); ++x) {
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
    }
  }
  return true;
}

}  // namespace world3d::testing
