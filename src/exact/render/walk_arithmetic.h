// The exact-float arithmetic of the triangle walk (triangle_walk.h): the low
// 32 bits of a wrapped integer, truncated products, rounding, the
// reciprocals of heights and span widths. Internal to the renderer.
//
// Positions, slopes and heights are Singles; every expression of more than
// one operation is formed in long double and rounded to float once, when
// stored. A single operation on two floats (x += dx) is done in float
// directly: long double carries 64 significand bits, more than 2 x 24 + 2,
// so rounding first to long double and then to float gives the same bits.
// The helpers below give the bits of those long double forms, several of
// them without the x87 unit.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "exact/render/round_half_even.h"

namespace world3d::triangle_walk {

// The low 32 bits (two's complement) of an integer held in a long double.
// fmodl is exact, so values beyond the int64 range get their true low bits
// too. A value that is not finite has no integer: it gives 0. Such values
// only arise from heights or widths so small that the part or span they
// belong to covers no pixel, so the 0 never reaches the frame.
inline uint32_t LowBits32(long double integral) {
  if (!std::isfinite(integral)) return 0;
  if (std::fabs(integral) < 0x1p63L) return uint32_t(int64_t(integral));
  return uint32_t(int64_t(std::fmod(integral, 0x1p32L)));
}

// Trunc towards zero, keeping the low 32 bits of the integer.
inline uint32_t TruncLow32(long double value) { return LowBits32(std::trunc(value)); }

// TruncLow32(difference * r) with the product formed in long double, where
// it is exact (32 x 24 significant bits), computed in integers instead: r is
// +-m x 2^e with a 24-bit integer m, so the product is +-(difference x m) x
// 2^e with difference x m exact in 64 bits; a left shift keeps the low 32
// bits of the integer (two's complement, as LowBits32 does), a right shift
// of the magnitude truncates toward zero. A product that is not a number or
// infinite gives 0, as in LowBits32.
inline uint32_t TruncProductLow32(int32_t difference, float r) {
  if (!std::isfinite(r)) return 0;
  uint32_t bits;
  std::memcpy(&bits, &r, 4);
  const int32_t biased = int32_t((bits >> 23) & 0xFFu);
  const int64_t m = int64_t(bits & 0x7FFFFFu) | (biased != 0 ? int64_t(1) << 23 : 0);
  const int32_t e = (biased != 0 ? biased : 1) - 127 - 23;
  int64_t product = int64_t(difference) * m;  // |product| < 2^55
  if (bits >> 31) product = -product;
  if (e >= 0) return e >= 32 ? 0u : uint32_t(uint64_t(product) << e);
  if (e <= -63) return 0u;
  const uint64_t magnitude = (product < 0 ? uint64_t(-product) : uint64_t(product)) >> -e;
  return product < 0 ? uint32_t(0u - magnitude) : uint32_t(magnitude);
}

// Round to nearest, halves to even, kept in long double so that no value is
// out of range yet. (A float rounds to the same integer in float.)
inline long double RoundL(float value) { return RoundHalfEven(value); }

// A height or span width of exactly 0 has no reciprocal; 0.001 stands in, so
// that part or row simply covers no pixel.
inline float NonZero(float length) { return length == 0.0f ? 0.001f : length; }

// 1 / length rounded to a Single. A single IEEE division of two floats
// rounds to the same float formed in float as in long double (64 >= 2 x 24
// + 2), so the float division gives the bits of the long double form
// static_cast<float>(1.0L / length) without the x87 unit.
inline float Reciprocal(float length) { return 1.0f / length; }

// The span width xr - xl + 1 rounded once to a Single, as if formed in long
// double. Where both positions are 0 or have a magnitude from 2^-5 to below
// 2^23 (every edge of a frame up to 8 million pixels wide, except within
// 1/32 of column 0), xr - xl and then + 1 are exact in double: both are
// multiples of 2^-28 below 2^24 in magnitude, 52 significant bits at most.
// Exact sums round to the same float from double as from long double. Other
// positions take the long double form.
inline bool ExactInDouble(float x) {
  const float magnitude = std::fabs(x);
  return magnitude < 0x1p23f && (magnitude >= 0x1p-5f || x == 0.0f);
}
inline float SpanWidth(float xl, float xr) {
  if (ExactInDouble(xl) && ExactInDouble(xr)) {
    return static_cast<float>(double(xr) - double(xl) + 1.0);
  }
  return static_cast<float>(static_cast<long double>(xr) - xl + 1.0L);
}

}  // namespace world3d::triangle_walk
