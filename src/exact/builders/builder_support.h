// Small helpers the model builders share: refusing bad input before anything
// is written, the one rounding rule for a coordinate product, and the face
// colour a builder derives from a TColor.
//
// Internal to src/build: the public contract is builders.h. Nothing here
// touches a model's arrays.
#pragma once

#include <cmath>
#include <cstddef>

#include "world3d/color.h"
#include "world3d/mesh.h"
#include "world3d/message.h"

namespace world3d::build_support {

// Throws the fault that the calling builder's guard turns into its own
// message. Every check runs before the builder writes, so a refusal leaves
// the caller's model exactly as it was.
inline void Require(bool condition, const char* fault) {
  if (!condition) throw GuardFault(fault);
}

// True when the first `count` entries of `values` are finite (count is at
// most values.size()).
inline bool AllFinite(const TFloatArray& values, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (!std::isfinite(values[i])) return false;
  }
  return true;
}

// a·b held in long double and rounded to double once, when stored.
inline double Product(double a, double b) {
  return static_cast<double>(static_cast<long double>(a) * b);
}

// The HSL bytes every face of one colour gets. RGBToHSL reads RGB order, so
// the TColor (red in the low byte) is swapped first.
inline THSL FaceColorOf(TColor color) {
  THSL hsl;
  RGBToHSL(SwapRB(color), hsl);
  return hsl;
}

inline void Paint(TFace& face, const THSL& color, bool smooth) {
  face.Hue = color.Hue;
  face.Lightness = color.Lightness;
  face.Saturation = color.Saturation;
  face.Smooth = smooth;
}

}  // namespace world3d::build_support
