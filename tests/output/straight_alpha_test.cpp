// Straight colour from colour over black and coverage: exact rounding,
// limited to a byte, empty pixels without colour, sizes checked.
#include "output/straight_alpha.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace world3d {
namespace {

TEST(StraightAlpha, RoundsTheUnpremultipliedColourHalfToEvenAndLimitsIt) {
  EXPECT_EQ(0, UnpremultipliedChannel(200, 0));     // nothing covered: no colour
  EXPECT_EQ(255, UnpremultipliedChannel(255, 255));
  EXPECT_EQ(129, UnpremultipliedChannel(64, 127));  // 128.504: to nearest
  EXPECT_EQ(2, UnpremultipliedChannel(1, 102));     // 2.5: to even
  EXPECT_EQ(4, UnpremultipliedChannel(3, 170));     // 4.5: to even
  EXPECT_EQ(255, UnpremultipliedChannel(128, 127)); // a step above the alpha: limited
}

TEST(StraightAlpha, ShortCutsGiveThePlainFormsValueForEveryPair) {
  for (int value = 0; value < 256; ++value) {
    for (int alpha = 0; alpha < 256; ++alpha) {
      ASSERT_EQ(UnpremultipliedChannelPlain(uint8_t(value), uint8_t(alpha)),
                UnpremultipliedChannel(uint8_t(value), uint8_t(alpha)))
          << value << " over alpha " << alpha;
    }
  }
}

TEST(StraightAlpha, MergesCoverageIntoAlphaPixelByPixel) {
  // Three pixels over black (blue, green, red, unused): empty, half covered
  // by red 200, green 100, blue 51, and whole.
  TBitmap frame;
  frame.SetSize(3, 1);
  const uint8_t overBlack[12] = {0, 0, 0, 0, 26, 50, 100, 0, 9, 8, 7, 0};
  std::copy(overBlack, overBlack + 12, frame.ScanLine(0));
  MergeCoverageIntoAlpha(frame, {0, 128, 255});
  const std::vector<uint8_t> merged(frame.ScanLine(0), frame.ScanLine(0) + 12);
  EXPECT_EQ(merged, (std::vector<uint8_t>{0, 0, 0, 0, 52, 100, 199, 128, 9, 8, 7, 255}));
}

TEST(StraightAlpha, RefusesCoverageOfAnotherSize) {
  TBitmap frame;
  frame.SetSize(2, 2);
  EXPECT_THROW(MergeCoverageIntoAlpha(frame, std::vector<uint8_t>(3)), std::invalid_argument);
}

}  // namespace
}  // namespace world3d
