// TBitmap: fresh storage is zero, rows lie at the stride, and a frame that
// cannot be had leaves the bitmap as it was.
#include <gtest/gtest.h>

#include <climits>
#include <new>

#include "world3d/bitmap.h"

namespace world3d {
namespace {

TEST(Bitmap, FreshFrameIsZeroWithRowsAtTheStride) {
  TBitmap frame;
  frame.SetSize(5, 3);
  EXPECT_EQ(frame.Width(), 5);
  EXPECT_EQ(frame.Height(), 3);
  EXPECT_EQ(frame.Stride(), 20u);
  EXPECT_EQ(frame.ScanLine(2), frame.ScanLine(0) + 40);
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(frame.Pixel(x, y), 0u);
  }
  frame.SetPixelValue(4, 2, 0xA1B2C3D4u);
  const uint8_t* p = frame.ScanLine(2) + 16;
  EXPECT_EQ(p[0], 0xD4);  // blue
  EXPECT_EQ(p[2], 0xB2);  // red
  EXPECT_EQ(p[3], 0xA1);
  EXPECT_EQ(frame.Pixel(4, 2), 0xA1B2C3D4u);
}

TEST(Bitmap, NegativeSizesCountAsZero) {
  TBitmap frame;
  frame.SetSize(-4, 7);
  EXPECT_EQ(frame.Width(), 0);
  EXPECT_EQ(frame.Height(), 7);
}

TEST(Bitmap, FrameTooLargeToCountThrowsAndKeepsTheOldOne) {
  TBitmap frame;
  frame.SetSize(2, 2);
  frame.SetPixelValue(1, 1, 0x00123456u);
  const uint8_t* before = frame.ScanLine(0);
  EXPECT_THROW(frame.SetSize(INT32_MAX, INT32_MAX), std::bad_alloc);  // about 2^64 bytes
  EXPECT_EQ(frame.Width(), 2);
  EXPECT_EQ(frame.Height(), 2);
  EXPECT_EQ(frame.ScanLine(0), before);
  EXPECT_EQ(frame.Pixel(1, 1), 0x00123456u);
}

}  // namespace
}  // namespace world3d
