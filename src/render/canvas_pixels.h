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

// floor(a / b) and ceil(a / b) for b > 0.
inline Int128 FloorDiv(Int128 a, Int128 b) {
  const Int128 q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}
inline Int128 CeilDiv(Int128 a, Int128 b) { return -FloorDiv(-a, b); }

}  // namespace world3d::canvas_detail
