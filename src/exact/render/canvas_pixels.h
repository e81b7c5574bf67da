// Helpers shared by the canvas units: how a canvas colour becomes a pixel,
// and floor division on 128-bit integers for the exact line and polygon
// arithmetic. Internal to the canvas; not part of the library's interface.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "world3d/mesh.h"

namespace world3d::canvas_detail {

using Int128 = __int128;

// A TColor (red in the low byte) as the four bytes of a pixel: blue, green,
// red, and 0 in the fourth byte, which canvas drawing always clears.
using PixelBytes = std::array<uint8_t, 4>;

inline PixelBytes PixelOf(TColor color) {
  const uint32_t c = uint32_t(color);
  return {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 0};
}

inline void PutPixel(uint8_t* at, const PixelBytes& pixel) { std::memcpy(at, pixel.data(), 4); }

// floor(a / b) for b > 0 in 128-bit division throughout: the plain form.
inline Int128 FloorDivWide(Int128 a, Int128 b) {
  const Int128 q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// floor(a / b) and ceil(a / b) for b > 0. Values that fit in 64 bits (the
// common case: edges of a few pixels) take the 64-bit division, which gives
// FloorDivWide's quotient far faster than the 128-bit library call.
inline Int128 FloorDiv(Int128 a, Int128 b) {
  if (a >= INT64_MIN && a <= INT64_MAX && b <= INT64_MAX) {
    const auto x = int64_t(a);
    const auto y = int64_t(b);
    const int64_t q = x / y;
    return (x % y != 0 && x < 0) ? q - 1 : q;
  }
  return FloorDivWide(a, b);
}
inline Int128 CeilDiv(Int128 a, Int128 b) { return -FloorDiv(-a, b); }

}  // namespace world3d::canvas_detail
