// StretchCopy, which stores each source pixel factor times over with its own
// forms for the common factors, against the plain per-pixel definition on
// random frames: odd widths, targets smaller and larger than the enlarged
// source (a partial last block), every factor form.
#include <gtest/gtest.h>

#include <random>

#include "exact/render/canvas.h"

namespace world3d {
namespace {

TEST(StretchCopyFast, EqualsPixelByPixelDefinition) {
  std::mt19937 random(3);
  struct Case {
    int32_t sourceW, sourceH, factor, targetW, targetH;
  };
  const Case cases[] = {{5, 3, 2, 10, 6},  {7, 4, 4, 28, 16}, {3, 3, 16, 48, 48}, {9, 2, 3, 20, 7},
                        {4, 4, 8, 40, 40}, {6, 5, 1, 6, 5},   {3, 2, 16, 37, 30}, {5, 3, 8, 21, 20},
                        {5, 3, 4, 13, 9},  {5, 3, 2, 9, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sourceW << "x" << c.sourceH << " by " << c.factor);
    TBitmap source, target;
    source.SetSize(c.sourceW, c.sourceH);
    target.SetSize(c.targetW, c.targetH);
    for (int32_t y = 0; y < c.sourceH; ++y) {
      for (int32_t x = 0; x < c.sourceW; ++x) source.SetPixelValue(x, y, uint32_t(random()));
    }
    for (int32_t y = 0; y < c.targetH; ++y) {
      for (int32_t x = 0; x < c.targetW; ++x) target.SetPixelValue(x, y, 0x5A5A5A5Au);
    }
    StretchCopy(target, source, c.factor);
    for (int32_t y = 0; y < c.targetH; ++y) {
      for (int32_t x = 0; x < c.targetW; ++x) {
        const bool covered = x < c.sourceW * c.factor && y < c.sourceH * c.factor;
        const uint32_t expected = covered ? source.Pixel(x / c.factor, y / c.factor) : 0x5A5A5A5Au;
        ASSERT_EQ(target.Pixel(x, y), expected) << "at " << x << ", " << y;
      }
    }
  }
}

}  // namespace
}  // namespace world3d
