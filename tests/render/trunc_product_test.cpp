// TruncProductLow32, the integer form of the Gouraud step, against the long
// double reference TruncLow32(difference * r): worked values, then random
// differences with reciprocals of every scale, subnormal, zero and infinite.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "exact/render/walk_arithmetic.h"

namespace world3d::triangle_walk {
namespace {

uint32_t Reference(int32_t difference, float r) {
  return TruncLow32(static_cast<long double>(difference) * r);
}

TEST(TruncProductLow32, WorkedValues) {
  // 255 << 23 over a 10-row edge: 2139095040 / 10 = 213909504 exactly.
  EXPECT_EQ(TruncProductLow32(2139095040, 0.1f), Reference(2139095040, 0.1f));
  EXPECT_EQ(TruncProductLow32(-7, 0.5f), uint32_t(-3));  // -3.5 truncates toward zero
  EXPECT_EQ(TruncProductLow32(7, 0.5f), 3u);
  EXPECT_EQ(TruncProductLow32(5, 1000.0f), 5000u);
  EXPECT_EQ(TruncProductLow32(3, std::numeric_limits<float>::infinity()), 0u);
  EXPECT_EQ(TruncProductLow32(0, std::numeric_limits<float>::infinity()), 0u);
  EXPECT_EQ(TruncProductLow32(-1, 0x1p40f), 0u);  // -2^40: low 32 bits are 0
  EXPECT_EQ(TruncProductLow32(-3, 0x1p30f), Reference(-3, 0x1p30f));
}

TEST(TruncProductLow32, AgreesWithLongDoubleOnRandomValues) {
  std::mt19937 random(17);
  for (int i = 0; i < 2000000; ++i) {
    const auto difference = int32_t(random());
    float r;
    if (i % 5 == 0) {
      const auto bits = uint32_t(random());  // any float at all
      std::memcpy(&r, &bits, 4);
    } else {
      r = std::ldexp(std::uniform_real_distribution<float>(0.5f, 1.0f)(random),
                     int(random() % 80) - 60);
      if (random() % 2) r = -r;
    }
    ASSERT_EQ(TruncProductLow32(difference, r), Reference(difference, r))
        << difference << " x " << r;
  }
}

}  // namespace
}  // namespace world3d::triangle_walk
