// Round to the nearest integer, halves to the even neighbour, without a call
// into the maths library: std::nearbyint on long double saves and restores
// the whole floating-point environment, which made it the most expensive
// step of a Phong pixel. Same results as std::nearbyint in the default
// rounding mode, including the sign of zero, NaN and infinities.
//
// Why it is exact: for 0 <= v < 2^23 the sum v + 2^23 lies in [2^23, 2^24),
// where floats are exactly the integers, so the addition itself rounds v to
// an integer (ties to even: 2^23 is even, so the parity of the float is the
// parity of the integer); subtracting 2^23 again is exact. Negative values
// mirror this. From 2^23 on every float is already an integer. The long
// double form is the same with 2^63, the width of its significand.
#pragma once

#include <cmath>

namespace world3d {

inline float RoundHalfEven(float v) {
  if (!(std::fabs(v) < 0x1p23f)) return v;  // integral already, or not a number
  const float shift = std::copysign(0x1p23f, v);
  return std::copysign((v + shift) - shift, v);
}

inline long double RoundHalfEven(long double v) {
  if (!(std::fabs(v) < 0x1p63L)) return v;
  const long double shift = std::copysign(0x1p63L, v);
  return std::copysign((v + shift) - shift, v);
}

}  // namespace world3d
