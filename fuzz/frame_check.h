// Checks the fuzz targets make on a frame after drawing: the frame is first
// filled with a pattern that differs from pixel to pixel, and afterwards
// every pixel outside the rectangle the routine may write must still hold
// its pattern value. A difference stops the fuzzer with the position found.
//
// Not a check of what is drawn inside the rectangle: the unit tests pin that.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "world3d/bitmap.h"

namespace world3d::fuzz {

inline uint32_t PatternAt(int32_t x, int32_t y) {
  return 0xA5000000u | (((uint32_t(x) * 2654435761u) ^ (uint32_t(y) * 40503u)) & 0x00FFFFFFu);
}

inline void FillPattern(TBitmap& frame) {
  for (int32_t y = 0; y < frame.Height(); ++y) {
    for (int32_t x = 0; x < frame.Width(); ++x) frame.SetPixelValue(x, y, PatternAt(x, y));
  }
}

// `allowed` has inclusive Left/Top and exclusive Right/Bottom, as TRect.
inline void RequireUnchangedOutside(const TBitmap& frame, const TRect& allowed,
                                    const char* routine) {
  for (int32_t y = 0; y < frame.Height(); ++y) {
    for (int32_t x = 0; x < frame.Width(); ++x) {
      const bool inside =
          x >= allowed.Left && x < allowed.Right && y >= allowed.Top && y < allowed.Bottom;
      if (!inside && frame.Pixel(x, y) != PatternAt(x, y)) {
        std::fprintf(stderr, "%s wrote pixel (%d, %d) outside its clip rectangle\n", routine, x,
                     y);
        std::abort();
      }
    }
  }
}

}  // namespace world3d::fuzz
