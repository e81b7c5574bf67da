// The per-row arithmetic of the triangle walk in its fast forms against the
// long double forms they replace: the reciprocal of a height or width as one
// float division, and the span width formed in double where that is exact.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "exact/render/walk_arithmetic.h"

namespace world3d::triangle_walk {
namespace {

float ReciprocalLongDouble(float length) { return static_cast<float>(1.0L / length); }

float SpanWidthLongDouble(float xl, float xr) {
  return static_cast<float>(static_cast<long double>(xr) - xl + 1.0L);
}

bool SameBits(float a, float b) {
  return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b) || (std::isnan(a) && std::isnan(b));
}

// Every float whose top 20 bits are random and the rest run through a block,
// plus random bit patterns: all exponents, signs, subnormals, infinities.
TEST(RowArithmetic, ReciprocalInFloatEqualsTheLongDoubleForm) {
  std::mt19937 random(3);
  for (int block = 0; block < 400; ++block) {
    const uint32_t high = random() & 0xFFFFF000u;
    for (uint32_t low = 0; low < 4096; ++low) {
      const float length = std::bit_cast<float>(high | low);
      ASSERT_TRUE(SameBits(Reciprocal(length), ReciprocalLongDouble(length))) << length;
    }
  }
  for (const float length : {0.001f, 1.0f, 3.0f, 0.0f, -0.0f, 1e-45f, 3e38f}) {
    EXPECT_TRUE(SameBits(Reciprocal(length), ReciprocalLongDouble(length))) << length;
  }
}

// Positions inside and around the double-exact range: frame columns, their
// halves, values near 2^-5 and 2^23 on both sides, tiny and huge ones.
float RandomPosition(std::mt19937& random) {
  switch (random() % 6) {
    case 0: return std::uniform_real_distribution<float>(-10.0f, 7000.0f)(random);
    case 1: return float(int(random() % 13000) - 3000) * 0.5f;
    case 2: return std::ldexp(std::uniform_real_distribution<float>(0.5f, 1.0f)(random), -5 + int(random() % 3) - 1) *
                   (random() % 2 ? 1.0f : -1.0f);
    case 3: return std::ldexp(std::uniform_real_distribution<float>(0.5f, 1.0f)(random), 22 + int(random() % 3));
    case 4: return std::bit_cast<float>(uint32_t(random()));
    default: return std::uniform_real_distribution<float>(-1e-3f, 1e-3f)(random);
  }
}

TEST(RowArithmetic, SpanWidthEqualsTheLongDoubleForm) {
  std::mt19937 random(4);
  for (int n = 0; n < 4000000; ++n) {
    const float xl = RandomPosition(random);
    const float xr = RandomPosition(random);
    ASSERT_TRUE(SameBits(SpanWidth(xl, xr), SpanWidthLongDouble(xl, xr))) << xl << " " << xr;
  }
}

}  // namespace
}  // namespace world3d::triangle_walk
