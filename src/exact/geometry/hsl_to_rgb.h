// The HSL-to-RGB formula, written once for the colour conversion (one
// lightness value) and the Phong pixels (eight lightness values in a vector
// register). Internal to the renderer library.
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

// HSLToRGB of hue, lightness `l` (0..255 in every lane) and saturation `s`
// as RGB-order words: blue in the low byte, then green, then red; byte 3 is
// 0. Every channel lies in 0..255: m2 reaches 256 at l = s = 255, and m1 =
// 2l - m2 and the ramp are never negative, so the channels need no mask. The
// arithmetic stays far inside int32_t: the largest product is 510 * 256 in
// the saturation and 1536 * 255 in the ramp.
template <class Value>
[[gnu::always_inline]] inline void HslToRgbWord(int32_t hue, const Value& l, int32_t s,
                                                Value& word) {
  if (s == 0) {
    word = l * 65793;  // the lightness in all three channels
    return;
  }
  const Value m2 = l < 128 ? (l * (s + 256)) >> 8 : l + s - ((l * s) >> 8);
  const Value m1 = 2 * l - m2;
  const Value ramp = (m2 - m1) * 6;
  Value red;
  HueChannel((hue + 85) & 0xFF, m1, m2, ramp, red);
  Value green;
  HueChannel(hue, m1, m2, ramp, green);
  Value blue;
  HueChannel((hue - 85) & 0xFF, m1, m2, ramp, blue);
  word = blue | (green << 8) | (red << 16);
}

}  // namespace world3d
