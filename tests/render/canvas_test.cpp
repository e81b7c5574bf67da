// The canvas primitives against their pixel definitions: lines and polygons
// are compared with a plain evaluation of the defining formulas (taken over
// the target's pixels, so it holds for points far outside too), the
// rectangle operations with worked frames.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "exact/render/canvas.h"
#include "exact/render/canvas_pixels.h"
#include "world3d/bitmap.h"

namespace world3d {
namespace {

using Int128 = __int128;
using Pixels = std::set<std::pair<int32_t, int32_t>>;  // (x, y)

constexpr uint32_t kBackground = 0xAB070707u;
constexpr TColor kColor = 0x00332211;      // red 0x11, green 0x22, blue 0x33
constexpr uint32_t kPixel = 0x00112233u;   // the same colour as a pixel, byte 3 clear

TBitmap Frame(int32_t width, int32_t height) {
  TBitmap frame;
  frame.SetSize(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) frame.SetPixelValue(x, y, kBackground);
  }
  return frame;
}

Pixels Changed(const TBitmap& frame) {
  Pixels changed;
  for (int32_t y = 0; y < frame.Height(); ++y) {
    for (int32_t x = 0; x < frame.Width(); ++x) {
      if (frame.Pixel(x, y) != kBackground) {
        EXPECT_EQ(frame.Pixel(x, y), kPixel) << "at " << x << ", " << y;
        changed.insert({x, y});
      }
    }
  }
  return changed;
}

Int128 FloorDiv(Int128 a, Int128 b) {
  Int128 q = a / b;
  if (a % b != 0 && (a < 0) != (b < 0)) --q;
  return q;
}

// R(a, n) = floor((2a + n) / (2n)).
Int128 R(Int128 a, Int128 n) { return FloorDiv(2 * a + n, 2 * n); }

// The line's pixels inside a width x height target, walking the target's
// columns (or rows) along the major axis, where pixel i sits at x0 +- i.
Pixels ExpectedLine(int32_t width, int32_t height, TPoint p0, TPoint p1) {
  const int64_t dx = int64_t(p1.X) - p0.X, dy = int64_t(p1.Y) - p0.Y;
  const int64_t n = std::max(std::llabs(dx), std::llabs(dy));
  Pixels pixels;
  if (n == 0) return pixels;
  const bool majorX = std::llabs(dx) == n;
  const int64_t major0 = majorX ? p0.X : p0.Y, minor0 = majorX ? p0.Y : p0.X;
  const int64_t majorD = majorX ? dx : dy, minorD = majorX ? dy : dx;
  const int64_t majorSize = majorX ? width : height, minorSize = majorX ? height : width;
  for (int64_t c = 0; c < majorSize; ++c) {
    const int64_t i = majorD > 0 ? c - major0 : major0 - c;
    if (i < 0 || i >= n) continue;
    const Int128 m = minor0 + R(Int128(i) * minorD, n);
    if (m < 0 || m >= minorSize) continue;
    pixels.insert(majorX ? std::pair<int32_t, int32_t>(int32_t(c), int32_t(m))
                         : std::pair<int32_t, int32_t>(int32_t(m), int32_t(c)));
  }
  return pixels;
}

// Even-odd fill by parity: pixel (x, y) is filled when an odd number of edges
// cross row Y = y + 1/2 at some X <= x + 1/2.
Pixels ExpectedFill(int32_t width, int32_t height, const std::vector<TPoint>& points) {
  Pixels pixels;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      int crossings = 0;
      for (std::size_t k = 0; k < points.size(); ++k) {
        const TPoint a = points[k], b = points[(k + 1) % points.size()];
        if (a.Y == b.Y || std::min(a.Y, b.Y) > y || std::max(a.Y, b.Y) <= y) continue;
        // X = xa + num / den with den = 2 (yb - ya); X <= x + 1/2 compared
        // as 2 num <= (2 (x - xa) + 1) den, the sense flipping for den < 0.
        const Int128 num = Int128(2 * int64_t(y) + 1 - 2 * int64_t(a.Y)) * (int64_t(b.X) - a.X);
        const Int128 den = 2 * (Int128(b.Y) - a.Y);
        const Int128 right = (2 * (Int128(x) - a.X) + 1) * den;
        if (den > 0 ? 2 * num <= right : 2 * num >= right) ++crossings;
      }
      if (crossings % 2 == 1) pixels.insert({x, y});
    }
  }
  return pixels;
}

Pixels ExpectedPolygon(int32_t width, int32_t height, const std::vector<TPoint>& points) {
  Pixels pixels = ExpectedFill(width, height, points);
  for (std::size_t k = 0; k < points.size(); ++k) {
    const Pixels edge = ExpectedLine(width, height, points[k], points[(k + 1) % points.size()]);
    pixels.insert(edge.begin(), edge.end());
  }
  return pixels;
}

// Mostly small coordinates around a 16 x 16 target, sometimes extreme ones.
int32_t RandomCoordinate(std::mt19937& random) {
  static constexpr int32_t kFar[] = {INT32_MIN, INT32_MAX, -1000000000, 1000000000, -70000, 70000};
  if (std::uniform_int_distribution<int>(0, 9)(random) < 8) {
    return std::uniform_int_distribution<int32_t>(-20, 36)(random);
  }
  return kFar[std::uniform_int_distribution<int>(0, 5)(random)];
}

TEST(CanvasLine, WorkedPixels) {
  struct Case {
    TPoint from, to;
    Pixels pixels;
  };
  const Case cases[] = {
      // i = 1 lands on y = 0.5 and rounds up; the end point is not drawn.
      {{0, 0}, {4, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},
      // Backwards the halves still round up, so the pixels differ.
      {{4, 2}, {0, 0}, {{4, 2}, {3, 2}, {2, 1}, {1, 1}}},
      {{5, 0}, {5, 4}, {{5, 0}, {5, 1}, {5, 2}, {5, 3}}},
      {{3, 3}, {3, 3}, {}},
      // Clipped on both sides: only the steps inside are drawn.
      {{-2, 1}, {18, 1}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}},
  };
  for (const Case& c : cases) {
    TBitmap frame = Frame(8, 8);
    DrawLine(frame, c.from, c.to, kColor);
    EXPECT_EQ(Changed(frame), c.pixels) << c.from.X << "," << c.from.Y << " to " << c.to.X << ","
                                        << c.to.Y;
  }
}

TEST(CanvasLine, FarEndPointsJumpToTheTargetWithTheSamePixels) {
  // x = -10^9 + i, y = 5 + R(2i, 2 * 10^9): inside the target i is about
  // 10^9, so every visible pixel lies on row 6.
  TBitmap frame = Frame(16, 16);
  DrawLine(frame, {-1000000000, 5}, {1000000000, 7}, kColor);
  Pixels row6;
  for (int32_t x = 0; x < 16; ++x) row6.insert({x, 6});
  EXPECT_EQ(Changed(frame), row6);

  // The two diagonals of the whole int32 plane.
  TBitmap corners = Frame(16, 16);
  DrawLine(corners, {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, kColor);
  DrawLine(corners, {INT32_MAX, INT32_MIN}, {INT32_MIN, INT32_MAX}, kColor);
  Pixels both = ExpectedLine(16, 16, {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX});
  const Pixels other = ExpectedLine(16, 16, {INT32_MAX, INT32_MIN}, {INT32_MIN, INT32_MAX});
  both.insert(other.begin(), other.end());
  EXPECT_FALSE(both.empty());
  EXPECT_EQ(Changed(corners), both);
}

TEST(CanvasLine, MatchesTheDefinitionForRandomLines) {
  std::mt19937 random(20240601);
  for (int k = 0; k < 4000; ++k) {
    const TPoint from{RandomCoordinate(random), RandomCoordinate(random)};
    const TPoint to{RandomCoordinate(random), RandomCoordinate(random)};
    TBitmap frame = Frame(16, 12);
    DrawLine(frame, from, to, kColor);
    ASSERT_EQ(Changed(frame), ExpectedLine(16, 12, from, to))
        << from.X << "," << from.Y << " to " << to.X << "," << to.Y;
  }
}

// The 64-bit shortcut of FloorDiv against the 128-bit form, on both sides of
// where the shortcut stops applying.
TEST(CanvasArithmetic, FloorDivMatchesTheWideFormAcrossThe64BitBorder) {
  using canvas_detail::Int128;
  const Int128 max64 = INT64_MAX;
  const Int128 min64 = INT64_MIN;
  const Int128 dividends[] = {0, 1, -1, 2, -2, 7, -7, 41, -41, max64 - 1, max64, max64 + 1,
                              min64 + 1, min64, min64 - 1, Int128(1) << 70, -(Int128(1) << 70) - 3};
  const Int128 divisors[] = {1, 2, 3, 7, 40, (Int128(1) << 33) + 1, max64, max64 + 1};
  for (const Int128 a : dividends) {
    for (const Int128 b : divisors) {
      EXPECT_TRUE(canvas_detail::FloorDiv(a, b) == canvas_detail::FloorDivWide(a, b))
          << double(a) << " / " << double(b);
      EXPECT_TRUE(canvas_detail::CeilDiv(a, b) == -canvas_detail::FloorDivWide(-a, b))
          << double(a) << " / " << double(b);
    }
  }
}

TEST(CanvasPolygon, RectangleFillsItsCentresAndTheOutlineAddsTheFarSides) {
  // Fill: rows 2..4, columns 2..5; the outline adds column 6 and row 5.
  TBitmap frame = Frame(10, 10);
  const std::vector<TPoint> rect{{2, 2}, {6, 2}, {6, 5}, {2, 5}};
  DrawPolygon(frame, rect, kColor);
  Pixels block;
  for (int32_t y = 2; y <= 5; ++y) {
    for (int32_t x = 2; x <= 6; ++x) block.insert({x, y});
  }
  EXPECT_EQ(Changed(frame), block);
}

TEST(CanvasPolygon, DegenerateInputs) {
  TBitmap frame = Frame(8, 8);
  DrawPolygon(frame, std::vector<TPoint>{}, kColor);
  DrawPolygon(frame, std::vector<TPoint>{{3, 3}}, kColor);  // a line to itself: nothing
  EXPECT_TRUE(Changed(frame).empty());
  // Two points: the line there and the line back, so both ends are drawn.
  DrawPolygon(frame, std::vector<TPoint>{{1, 1}, {4, 1}}, kColor);
  EXPECT_EQ(Changed(frame), (Pixels{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
}

TEST(CanvasPolygon, VertexFarOutsideGivesTheExactPixelsInside) {
  const std::vector<std::vector<TPoint>> polygons{
      {{2, 2}, {1000000000, 8}, {2, 14}},
      {{INT32_MIN, INT32_MIN}, {INT32_MAX, 3}, {5, INT32_MAX}},
      {{-5, 7}, {8, INT32_MIN}, {20, 9}, {8, INT32_MAX}},
  };
  for (const auto& polygon : polygons) {
    TBitmap frame = Frame(16, 16);
    DrawPolygon(frame, polygon, kColor);
    EXPECT_EQ(Changed(frame), ExpectedPolygon(16, 16, polygon));
  }
}

TEST(CanvasPolygon, MatchesTheDefinitionForRandomPolygons) {
  // Includes self-intersecting and far-reaching polygons.
  std::mt19937 random(77);
  for (int k = 0; k < 1500; ++k) {
    std::vector<TPoint> polygon(std::uniform_int_distribution<int>(3, 7)(random));
    for (TPoint& p : polygon) p = {RandomCoordinate(random), RandomCoordinate(random)};
    TBitmap frame = Frame(16, 12);
    DrawPolygon(frame, polygon, kColor);
    ASSERT_EQ(Changed(frame), ExpectedPolygon(16, 12, polygon)) << "polygon " << k;
  }
}

TEST(CanvasRectangles, FillRectAndSetPixelClip) {
  TBitmap frame = Frame(6, 5);
  FillRect(frame, {-3, 3, 2, 100}, kColor);
  FillRect(frame, {4, 1, 4, 3}, kColor);  // empty
  SetPixel(frame, 5, 0, kColor);
  SetPixel(frame, 6, 0, kColor);
  SetPixel(frame, -1, 2, kColor);
  EXPECT_EQ(Changed(frame), (Pixels{{0, 3}, {1, 3}, {0, 4}, {1, 4}, {5, 0}}));
}

TEST(CanvasRectangles, StretchCopyRepeatsEveryPixelWithAllFourBytes) {
  TBitmap source;
  source.SetSize(2, 1);
  source.SetPixelValue(0, 0, 0x11223344u);
  source.SetPixelValue(1, 0, 0xAABBCCDDu);
  TBitmap target = Frame(5, 3);  // larger than 2 x 2 source: the rest is kept
  StretchCopy(target, source, 2);
  const uint32_t expected[3][5] = {
      {0x11223344u, 0x11223344u, 0xAABBCCDDu, 0xAABBCCDDu, kBackground},
      {0x11223344u, 0x11223344u, 0xAABBCCDDu, 0xAABBCCDDu, kBackground},
      {kBackground, kBackground, kBackground, kBackground, kBackground},
  };
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(target.Pixel(x, y), expected[y][x]) << x << "," << y;
  }
}

TEST(CanvasRectangles, CopyRectIsUnscaledAndClipped) {
  TBitmap source;
  source.SetSize(4, 4);
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 4; ++x) source.SetPixelValue(x, y, 0xEE000000u | uint32_t(y * 16 + x));
  }
  TBitmap target = Frame(4, 4);
  CopyRect(target, {2, -1, 5, 2}, source, {0, 0, 3, 3});  // 3 x 3, partly outside
  CopyRect(target, {0, 3, 0, 4}, source, {0, 0, 0, 1});   // empty: nothing
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 4; ++x) {
      const bool copied = x >= 2 && y <= 1;
      EXPECT_EQ(target.Pixel(x, y), copied ? source.Pixel(x - 2, y + 1) : kBackground)
          << x << "," << y;
    }
  }
}

TEST(CanvasRectangles, CopyRectWithinOneBitmapReadsBeforeItWrites) {
  TBitmap frame;
  frame.SetSize(1, 4);
  for (int32_t y = 0; y < 4; ++y) frame.SetPixelValue(0, y, uint32_t(y));
  CopyRect(frame, {0, 1, 1, 4}, frame, {0, 0, 1, 3});  // rows 0..2 down by one
  for (int32_t y = 0; y < 4; ++y) EXPECT_EQ(frame.Pixel(0, y), uint32_t(y == 0 ? 0 : y - 1));
}

TEST(CanvasRectangles, DrawTransparentSkipsTheKeyColourAndClearsByteThree) {
  TBitmap graphic;
  graphic.SetSize(2, 2);
  graphic.SetPixelValue(0, 0, 0x55000000u);  // black with a set byte 3: still transparent
  graphic.SetPixelValue(1, 0, 0x55FFFFFFu);
  graphic.SetPixelValue(0, 1, 0x00102030u);
  graphic.SetPixelValue(1, 1, 0x00000001u);
  TBitmap target = Frame(3, 3);
  DrawTransparent(target, 1, 1, graphic, 0);
  DrawTransparent(target, -1, -1, graphic, 0);  // only its pixel (1, 1) lands, at (0, 0)
  EXPECT_EQ(target.Pixel(0, 0), 0x00000001u);
  EXPECT_EQ(target.Pixel(1, 1), kBackground);
  EXPECT_EQ(target.Pixel(2, 1), 0x00FFFFFFu);
  EXPECT_EQ(target.Pixel(1, 2), 0x00102030u);
  EXPECT_EQ(target.Pixel(2, 2), 0x00000001u);
  EXPECT_EQ(target.Pixel(1, 0), kBackground);
}

}  // namespace
}  // namespace world3d
