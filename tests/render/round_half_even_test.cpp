// RoundHalfEven against std::nearbyint: worked values that pin the rounding
// (halves to even, the sign of zero, the far ends), then random bit patterns.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "exact/render/round_half_even.h"

namespace world3d {
namespace {

template <class T>
bool SameBits(T a, T b) {
  if (std::isnan(a) && std::isnan(b)) return true;
  return std::memcmp(&a, &b, sizeof(T) == 16 ? 10 : sizeof(T)) == 0;  // long double: 80 bits
}

TEST(RoundHalfEven, WorkedValues) {
  struct Case {
    float in, out;
  };
  const Case cases[] = {{2.5f, 2.0f},   {3.5f, 4.0f},         {-2.5f, -2.0f},      {0.5f, 0.0f},
                        {-0.4f, -0.0f}, {10.49999f, 10.0f},   {8388607.5f, 8388608.0f},
                        {8388609.0f, 8388609.0f}, {-1e30f, -1e30f}};
  for (const Case& c : cases) {
    EXPECT_TRUE(SameBits(RoundHalfEven(c.in), c.out)) << c.in;
    EXPECT_TRUE(SameBits(RoundHalfEven((long double)c.in), (long double)c.out)) << c.in;
  }
  EXPECT_TRUE(std::signbit(RoundHalfEven(-0.3f)));
  EXPECT_TRUE(std::isnan(RoundHalfEven(std::numeric_limits<float>::quiet_NaN())));
  EXPECT_EQ(RoundHalfEven(-std::numeric_limits<float>::infinity()),
            -std::numeric_limits<float>::infinity());
  EXPECT_EQ(RoundHalfEven(135.5L), 136.0L);  // 60.5 + 75: the Phong example
  EXPECT_EQ(RoundHalfEven(0x1p62L + 0.5L), 0x1p62L);
}

TEST(RoundHalfEven, AgreesWithNearbyintOnRandomValues) {
  std::mt19937_64 random(9);
  for (int i = 0; i < 1000000; ++i) {
    const auto bits = uint32_t(random());
    float f;
    std::memcpy(&f, &bits, 4);
    ASSERT_TRUE(SameBits(RoundHalfEven(f), std::nearbyint(f))) << f;
    // Long doubles of every scale, a quarter of them exactly halfway.
    long double v = (long double)int64_t(random()) / (long double)(1ull << (random() % 64));
    if (i % 4 == 0) v = std::trunc(v) + 0.5L;
    ASSERT_TRUE(SameBits(RoundHalfEven(v), std::nearbyint(v))) << (double)v;
  }
}

}  // namespace
}  // namespace world3d
