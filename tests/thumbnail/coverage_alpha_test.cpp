// Alpha from coverage with the renderer's own box filter: blocks of F x F
// samples, k of them covered by a colour, reduced over black and over
// white, give an alpha less than one step from 255 k / F^2 (exactly 0 and
// 255 at the ends) and the covered colour back.
#include "thumbnail/coverage_alpha.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "render/supersample_rows.h"

namespace world3d {
namespace {

struct TReduced {
  uint8_t OverBlack[4];
  uint8_t OverWhite[4];
};

// One output pixel of factor `factor`: the first `covered` samples (row by
// row) hold `rgb` (blue, green, red), the others the background.
TReduced ReduceBlock(int32_t factor, int32_t covered, const uint8_t (&rgb)[3]) {
  TReduced reduced{};
  uint8_t shift = 0;
  while ((1 << shift) < factor * factor) ++shift;
  for (const uint8_t background : {uint8_t(0), uint8_t(255)}) {
    std::vector<std::vector<uint8_t>> rows(std::size_t(factor),
                                           std::vector<uint8_t>(std::size_t(factor) * 4));
    std::vector<const uint8_t*> sources;
    for (int32_t y = 0; y < factor; ++y) {
      for (int32_t x = 0; x < factor; ++x) {
        uint8_t* sample = &rows[std::size_t(y)][std::size_t(x) * 4];
        const bool on = y * factor + x < covered;
        for (int c = 0; c < 3; ++c) sample[c] = on ? rgb[c] : background;
      }
      sources.push_back(rows[std::size_t(y)].data());
    }
    uint8_t* out = background == 0 ? reduced.OverBlack : reduced.OverWhite;
    supersample_rows::ReduceRowPlain(sources.data(), factor, 1, shift, out);
  }
  return reduced;
}

TEST(CoverageAlpha, IsWithinOneStepOfTheCoveredShare) {
  const uint8_t colours[][3] = {{0, 0, 0}, {255, 255, 255}, {40, 200, 90}, {175, 143, 111}};
  for (const int32_t factor : {1, 2, 4, 8}) {
    const int32_t samples = factor * factor;
    for (int32_t covered = 0; covered <= samples; ++covered) {
      for (const auto& rgb : colours) {
        const TReduced r = ReduceBlock(factor, covered, rgb);
        const int alpha = CoverageAlpha(r.OverBlack, r.OverWhite);
        const double share = 255.0 * covered / samples;
        const std::string where = "factor " + std::to_string(factor) + ", " +
                                  std::to_string(covered) + " covered";
        EXPECT_LT(std::fabs(alpha - share), 1.0) << where;
        // The ends are exact.
        if (covered == 0 || covered == samples) {
          EXPECT_EQ(share, alpha) << where;
        }
      }
    }
  }
}

TEST(CoverageAlpha, HalfAPixelAtTwoByTwoIsHalfOpaque) {
  const TReduced r = ReduceBlock(2, 2, {30, 160, 220});
  const uint8_t alpha = CoverageAlpha(r.OverBlack, r.OverWhite);
  // 127.5 exactly: the truncating filter gives 127 or 128.
  EXPECT_TRUE(alpha == 127 || alpha == 128) << int(alpha);
}

TEST(CoverageAlpha, GivesTheCoveredColourBackUnpremultiplied) {
  const uint8_t rgb[3] = {30, 160, 220};
  for (const auto& [factor, covered, tolerance] :
       {std::tuple{1, 1, 0}, std::tuple{4, 16, 0}, std::tuple{2, 2, 2}, std::tuple{4, 12, 2}}) {
    TBitmap black;
    TBitmap white;
    black.SetSize(1, 1);
    white.SetSize(1, 1);
    const TReduced r = ReduceBlock(factor, covered, rgb);
    std::copy(r.OverBlack, r.OverBlack + 3, black.ScanLine(0));
    std::copy(r.OverWhite, r.OverWhite + 3, white.ScanLine(0));
    MergeCoverageIntoAlpha(black, white);
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(rgb[c], black.ScanLine(0)[c], tolerance) << factor << " " << covered;
    }
    EXPECT_EQ(CoverageAlpha(r.OverBlack, r.OverWhite), black.ScanLine(0)[3]);
  }
}

TEST(CoverageAlpha, RoundsTheUnpremultipliedColourHalfToEvenAndLimitsIt) {
  EXPECT_EQ(0, UnpremultipliedChannel(200, 0));     // nothing covered: no colour
  EXPECT_EQ(255, UnpremultipliedChannel(255, 255));
  EXPECT_EQ(129, UnpremultipliedChannel(64, 127));  // 128.504: to nearest
  EXPECT_EQ(2, UnpremultipliedChannel(1, 102));     // 2.5: to even
  EXPECT_EQ(4, UnpremultipliedChannel(3, 170));     // 4.5: to even
  EXPECT_EQ(255, UnpremultipliedChannel(128, 127)); // a step above the alpha: limited
}

TEST(CoverageAlpha, RefusesFramesOfDifferentSizes) {
  TBitmap black;
  TBitmap white;
  black.SetSize(2, 2);
  white.SetSize(2, 3);
  EXPECT_THROW(MergeCoverageIntoAlpha(black, white), std::invalid_argument);
}

}  // namespace
}  // namespace world3d
