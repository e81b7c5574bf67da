// One channel of the HSL-to-RGB conversion at a hue position, shared by the
// colour conversion (one value) and the Phong pixels (eight lightness values
// in a vector register). Internal to the renderer library.
#pragma once

#include <cstdint>

namespace world3d {

// The channel at hue position x (0..255): rises from m1 over the first
// sixth, holds m2 to half a turn, falls back to m1 by two thirds, and is cut
// at 255. Value is int32_t or a GCC vector of int32_t; the branch on x is
// taken once for every lane. Always inlined, so that a vector caller built
// for a wider instruction set keeps its registers; the result goes out
// through a reference, as a 32-byte vector return would change the calling
// convention without AVX.
template <class Value>
[[gnu::always_inline]] inline void HueChannel(int32_t x, const Value& m1, const Value& m2,
                                              const Value& ramp, Value& channel) {
  Value value;
  if (x < 43) {
    value = m1 + ((ramp * x) >> 8);
  } else if (x < 128) {
    value = m2;
  } else if (x < 171) {
    value = m1 + ((ramp * (170 - x)) >> 8);
  } else {
    value = m1;
  }
  channel = value > 255 ? Value{} + 255 : value;
}

}  // namespace world3d
