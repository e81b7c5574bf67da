// Gouraud scan converter and face fan: coverage rules, fixed-point colours,
// clipping, far-away corners, the fan and the guards.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "render/scan_frame.h"
#include "support/message_recorder.h"
#include "world3d/color.h"
#include "world3d/world.h"

namespace world3d {
namespace {

using testing::ChangedPixels;
using testing::CountChangedOutside;
using testing::kBackground;
using testing::MessageRecorder;
using testing::PixelSet;
using testing::SameFrames;
using testing::SetUpFrame;

constexpr int32_t kBlue = 0x0000FF;  // RGB order: blue in bits 0-7

TGouraudTriangle Triangle(float x0, float y0, float x1, float y1, float x2, float y2,
                          int32_t c0 = 0x00C8D2DC, int32_t c1 = 0x00C8D2DC,
                          int32_t c2 = 0x00C8D2DC) {
  return {TGouraudVertex{x0, y0, c0}, TGouraudVertex{x1, y1, c1}, TGouraudVertex{x2, y2, c2}};
}

// Columns first..last of row y, for building expected coverage.
void AddRow(PixelSet& set, int32_t y, int32_t first, int32_t last) {
  for (int32_t x = first; x <= last; ++x) set.insert({x, y});
}

TEST(GouraudPoly, CoversRowsFromRoundTopToBeforeRoundBottom) {
  // Flat top at 10.5 and bottom at 30.5: rows 10 to 29; the left edge has
  // slope 1, so row y covers columns y to 29 (Round(30) - 1).
  T3DWorld world;
  SetUpFrame(world, 40, 40);
  world.GouraudPoly(39, 39, Triangle(10.0f, 10.5f, 30.0f, 10.5f, 30.0f, 30.5f));
  PixelSet expected;
  for (int32_t y = 10; y <= 29; ++y) AddRow(expected, y, y, 29);
  EXPECT_EQ(ChangedPixels(world.Bitmap), expected);
}

TEST(GouraudPoly, ApexRowIsEmptyAndLastRowIsBeforeRoundBottom) {
  // Corners at Y 10.5, 20.0 and 30.5: rows 10 to 29 are walked; row 10 starts
  // at the apex where xl = xr, which writes no column.
  T3DWorld world;
  SetUpFrame(world, 40, 40);
  world.GouraudPoly(39, 39, Triangle(0.0f, 10.5f, 30.0f, 20.0f, 0.0f, 30.5f));
  std::set<int32_t> rows;
  for (const auto& [x, y] : ChangedPixels(world.Bitmap)) rows.insert(y);
  std::set<int32_t> expected;
  for (int32_t y = 11; y <= 29; ++y) expected.insert(y);
  EXPECT_EQ(rows, expected);
}

TEST(GouraudPoly, SpanRunsFromRoundLeftToBeforeRoundRight) {
  // Flat top: the first row has xl = 4.5 and xr = 9.5, so columns 4 to 9.
  T3DWorld world;
  SetUpFrame(world, 16, 16);
  world.GouraudPoly(15, 15, Triangle(4.5f, 2.0f, 9.5f, 2.0f, 4.5f, 12.0f));
  PixelSet row2;
  for (const auto& pixel : ChangedPixels(world.Bitmap)) {
    if (pixel.second == 2) row2.insert(pixel);
  }
  PixelSet expected;
  AddRow(expected, 2, 4, 9);
  EXPECT_EQ(row2, expected);
}

TEST(GouraudPoly, DegenerateAndFlatTriangles) {
  struct Case {
    const char* name;
    TGouraudTriangle triangle;
    int32_t firstRow, lastRow;  // rows written; none when first > last
  };
  const Case cases[] = {
      {"all corners on one row", Triangle(1.0f, 5.0f, 9.0f, 5.0f, 14.0f, 5.0f), 1, 0},
      {"flat top", Triangle(1.0f, 3.0f, 14.0f, 3.0f, 7.0f, 12.0f), 3, 11},
      {"flat bottom", Triangle(7.0f, 3.0f, 1.0f, 12.0f, 14.0f, 12.0f), 4, 11},  // row 3: apex
  };
  for (const Case& c : cases) {
    T3DWorld world;
    SetUpFrame(world, 16, 16);
    world.GouraudPoly(15, 15, c.triangle);
    std::set<int32_t> rows;
    for (const auto& pixel : ChangedPixels(world.Bitmap)) rows.insert(pixel.second);
    std::set<int32_t> expected;
    for (int32_t y = c.firstRow; y <= c.lastRow; ++y) expected.insert(y);
    EXPECT_EQ(rows, expected) << c.name;
  }
}

TEST(GouraudPoly, OneColourIsExactAndByteThreeIsKept) {
  // Red 255, green 0, blue 255 at every corner: every step is 0, so every
  // written pixel is exactly the colour, and byte 3 keeps the background's.
  T3DWorld world;
  SetUpFrame(world, 32, 32);
  const int32_t magenta = 0x00FF00FF;
  world.GouraudPoly(31, 31, Triangle(-7.3f, -2.2f, 40.1f, 9.7f, 3.6f, 35.2f, magenta, magenta, magenta));
  const PixelSet changed = ChangedPixels(world.Bitmap);
  ASSERT_GT(changed.size(), 300u);
  for (const auto& [x, y] : changed) {
    EXPECT_EQ(world.Bitmap.Pixel(x, y), 0xABFF00FFu) << x << "," << y;
  }
}

TEST(GouraudPoly, ChannelsStepInTwentyThreeBitFixedPoint) {
  // Row 0 runs from black at x = 0 to blue 255 at x = 9: w = 10, rw = 0.1
  // as a Single, step Trunc(2139095040 * rw) = 213909507; column x gets bits
  // 23..30 of x * 213909507.
  T3DWorld world;
  SetUpFrame(world, 16, 16);
  world.GouraudPoly(15, 15, Triangle(0.0f, 0.0f, 9.0f, 0.0f, 0.0f, 10.0f, 0, kBlue, 0));
  const std::array<uint32_t, 9> blue = {0, 25, 51, 76, 102, 127, 153, 178, 204};
  for (int32_t x = 0; x < 9; ++x) EXPECT_EQ(world.Bitmap.Pixel(x, 0), 0xAB000000u | blue[x]) << x;
  EXPECT_EQ(world.Bitmap.Pixel(9, 0), kBackground);
}

TEST(GouraudPoly, SpanClippedOnTheLeftStartsWithTheCutOffSteps) {
  // Row 0 from xl = -3.2 (black) to xr = 12.8 (blue): w = 17, step 15 << 23.
  // Round(-3.2) = -3, so column 0 starts three steps in: 45, then 60, ... 225
  // at column 12 (Round(12.8) - 1), exactly as the unclipped span would have.
  T3DWorld world;
  SetUpFrame(world, 16, 16);
  world.GouraudPoly(15, 15, Triangle(-3.2f, 0.0f, 12.8f, 0.0f, -3.2f, 10.0f, 0, kBlue, 0));
  for (int32_t x = 0; x <= 12; ++x) {
    EXPECT_EQ(world.Bitmap.Pixel(x, 0), 0xAB000000u | uint32_t(45 + 15 * x)) << x;
  }
  EXPECT_EQ(world.Bitmap.Pixel(13, 0), kBackground);
}

TEST(GouraudPoly, RowsAboveTheFrameAdvanceTheEdges) {
  // Top at row -20: the left edge has slope 1 and the right edge slope 0.25,
  // so row y in 0..19 covers columns y + 20 to Round(35 + y / 4) - 1.
  T3DWorld world;
  SetUpFrame(world, 64, 40);
  world.GouraudPoly(63, 39, Triangle(0.0f, -20.0f, 30.0f, -20.0f, 40.0f, 20.0f));
  PixelSet expected;
  for (int32_t y = 0; y <= 19; ++y) {
    AddRow(expected, y, y + 20, int32_t(std::nearbyint(35.0 + y / 4.0)) - 1);
  }
  EXPECT_EQ(ChangedPixels(world.Bitmap), expected);
}

TEST(GouraudPoly, CutAtMaxXAndMaxY) {
  const TGouraudTriangle triangle =
      Triangle(-5.5f, 3.25f, 38.0f, -4.0f, 20.7f, 37.9f, 0x00102030, 0x00F0E0D0, 0x0080FF00);
  T3DWorld full, cut;
  SetUpFrame(full, 40, 40);
  SetUpFrame(cut, 40, 40);
  full.GouraudPoly(39, 39, triangle);
  cut.GouraudPoly(20, 15, triangle);
  EXPECT_EQ(CountChangedOutside(cut.Bitmap, 20, 15), 0);
  for (int32_t y = 0; y <= 15; ++y) {
    for (int32_t x = 0; x <= 20; ++x) ASSERT_EQ(cut.Bitmap.Pixel(x, y), full.Bitmap.Pixel(x, y));
  }
}

// ---- The converter against a plain walk of its definition ----

uint32_t TruncLow32(long double v) {
  if (!std::isfinite(v)) return 0;
  const long double t = std::trunc(v);
  return uint32_t(int64_t(std::fmod(t, 0x1p32L)));
}
float NonZero(float h) { return h == 0.0f ? 0.001f : h; }
long double RoundL(float v) { return std::nearbyint(static_cast<long double>(v)); }

// Every row stepped from the top corner, every column of a span stepped from
// Round(xl), a pixel written only inside 0..maxX, 0..maxY. Needs corners
// within a few thousand pixels of the frame.
void PlainGouraud(TBitmap& frame, int32_t maxX, int32_t maxY, TGouraudTriangle t) {
  int m = 0;
  if (t[1].Y > t[0].Y) m = 1;
  if (t[2].Y > t[m].Y) m = 2;
  if (m != 2) std::swap(t[m], t[2]);
  if (!(t[1].Y > t[0].Y)) std::swap(t[0], t[1]);
  const TGouraudVertex a = t[0], b = t[1], c = t[2];
  auto channels = [](int32_t color) {
    return std::array<uint32_t, 3>{uint32_t(color & 255) << 23, uint32_t((color >> 8) & 255) << 23,
                                   uint32_t((color >> 16) & 255) << 23};
  };
  struct EdgeState {
    float x, dx;
    std::array<uint32_t, 3> v, s;
  };
  auto edge = [&](const TGouraudVertex& p, const TGouraudVertex& q, float r) {
    EdgeState e{p.X, float((static_cast<long double>(q.X) - p.X) * r), channels(p.Color), {}};
    const auto cq = channels(q.Color);
    for (int i = 0; i < 3; ++i) e.s[i] = TruncLow32(static_cast<long double>(int32_t(cq[i] - e.v[i])) * r);
    return e;
  };
  const float hAC = NonZero(float(static_cast<long double>(c.Y) - a.Y));
  const float hAB = NonZero(float(static_cast<long double>(b.Y) - a.Y));
  const float rAC = float(1.0L / hAC), rAB = float(1.0L / hAB);
  const bool longLeft = static_cast<long double>(a.X) + (static_cast<long double>(c.X) - a.X) * hAB * rAC < b.X;
  EdgeState longEdge = edge(a, c, rAC), shortEdge = edge(a, b, rAB);
  auto rows = [&](int64_t first, int64_t last) {
    for (int64_t y = first; y <= last; ++y) {
      if (y > maxY) return false;
      EdgeState& l = longLeft ? longEdge : shortEdge;
      EdgeState& r = longLeft ? shortEdge : longEdge;
      if (y >= 0) {
        const float w = NonZero(float(static_cast<long double>(r.x) - l.x + 1.0L));
        const float rw = float(1.0L / w);
        std::array<uint32_t, 3> v = l.v, s;
        for (int i = 0; i < 3; ++i) s[i] = TruncLow32(static_cast<long double>(int32_t(r.v[i] - l.v[i])) * rw);
        const auto last = int64_t(RoundL(r.x)) - 1;
        for (auto x = int64_t(RoundL(l.x)); x <= last; ++x) {
          if (x >= 0 && x <= maxX) {
            uint8_t* p = frame.ScanLine(int32_t(y)) + 4 * x;
            for (int i = 0; i < 3; ++i) p[i] = uint8_t(v[i] >> 23);
          }
          for (int i = 0; i < 3; ++i) v[i] += s[i];
        }
      }
      l.x += l.dx;
      r.x += r.dx;
      for (int i = 0; i < 3; ++i) l.v[i] += l.s[i], r.v[i] += r.s[i];
    }
    return true;
  };
  if (!rows(int64_t(RoundL(a.Y)), int64_t(RoundL(b.Y)) - 1)) return;
  shortEdge = edge(b, c, float(1.0L / NonZero(float(static_cast<long double>(c.Y) - b.Y))));
  rows(int64_t(RoundL(b.Y)), int64_t(RoundL(c.Y)) - 1);
}

TEST(GouraudPoly, EqualsThePlainWalkOfItsDefinition) {
  std::mt19937 random(20240611);
  std::uniform_real_distribution<float> near(-60.0f, 100.0f);
  std::uniform_int_distribution<int32_t> half(-120, 200);  // halves: rounding ties
  std::uniform_int_distribution<int32_t> colour(0, 0xFFFFFF);
  std::vector<TGouraudTriangle> triangles;
  for (int i = 0; i < 150; ++i) {
    TGouraudTriangle t;
    for (TGouraudVertex& corner : t) {
      corner.X = i % 3 == 0 ? float(half(random)) * 0.5f : near(random);
      corner.Y = i % 3 == 0 ? float(half(random)) * 0.5f : near(random);
      corner.Color = colour(random);
    }
    triangles.push_back(t);
  }
  // Corners at the edge of the 65536-pixel band: rows far above the frame
  // are stepped through, columns far left are cut in closed form.
  triangles.push_back(Triangle(-65000.25f, -65536.0f, 30.5f, 20.0f, 10.0f, 45.0f, 0xFF, 0xFF00, 0xFF0000));
  triangles.push_back(Triangle(65536.0f, -41000.7f, -65536.0f, 12.3f, 20.0f, 33.3f, 0x123456, 0xABCDEF, 0x7F7F7F));
  triangles.push_back(Triangle(-65536.0f, 5.5f, 65536.0f, 6.5f, 17.0f, 65536.0f, 0xFFFFFF, 0, 0x808080));

  const std::array<std::array<int32_t, 2>, 3> clips = {{{47, 47}, {30, 41}, {0, 0}}};
  for (size_t i = 0; i < triangles.size(); ++i) {
    const auto& clip = clips[i % clips.size()];
    T3DWorld world;
    SetUpFrame(world, 48, 48);
    world.GouraudPoly(clip[0], clip[1], triangles[i]);
    TBitmap plain;
    plain.SetSize(48, 48);
    testing::FillBackground(plain);
    PlainGouraud(plain, clip[0], clip[1], triangles[i]);
    ASSERT_TRUE(SameFrames(world.Bitmap, plain)) << "triangle " << i;
  }
}

// ---- Far-away corners ----

TEST(GouraudPoly, FarCornersEndQuicklyAndWriteOnlyInsideTheClip) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  const TGouraudTriangle cases[] = {
      Triangle(10.0f, -1e30f, 30.0f, 20.0f, 5.0f, 30.0f),
      Triangle(10.0f, -1e25f, -4e24f, -5e24f, 5.0f, 30.0f),  // upper part wholly above
      Triangle(-3e38f, -3e38f, 3e38f, 1.0f, 5.0f, 3e38f),
      Triangle(1e9f, 5.0f, -1e9f, 6.0f, 10.0f, 1e9f),
      Triangle(-1e12f, -2e7f, 40.0f, 10.0f, 2.0f, 2e7f),
      Triangle(inf, 1.0f, 5.0f, 20.0f, 30.0f, 25.0f),
      Triangle(5.0f, -inf, 5.0f, 20.0f, 30.0f, 25.0f),
      Triangle(nan, 1.0f, 5.0f, 20.0f, 30.0f, 25.0f),
      Triangle(5.0f, 1.0f, 5.0f, nan, 30.0f, 25.0f),
      Triangle(65536.5f, 65536.5f, -65536.5f, 65536.5f, 0.0f, -65536.5f),
  };
  MessageRecorder messages;
  for (const TGouraudTriangle& triangle : cases) {
    T3DWorld world;
    SetUpFrame(world, 40, 40);
    world.GouraudPoly(30, 25, triangle);
    EXPECT_EQ(CountChangedOutside(world.Bitmap, 30, 25), 0);
  }
  EXPECT_TRUE(messages.Texts().empty());
}

TEST(GouraudPoly, NothingDrawnForACornerThatIsNotANumber) {
  T3DWorld world;
  SetUpFrame(world, 16, 16);
  world.GouraudPoly(15, 15, Triangle(std::numeric_limits<float>::quiet_NaN(), 2.0f, 14.0f, 3.0f, 1.0f, 14.0f));
  EXPECT_TRUE(ChangedPixels(world.Bitmap).empty());
}

// Two triangles on either side of an edge from a far corner F down to S:
// no pixel is covered twice and every row's pixels form one run, so the
// shared edge has neither gap nor overlap. In the left triangle F-S is the
// long edge, carried through both parts; in the right one it is the short
// edge of the upper part. Beyond 65536 rows it is moved in closed form, and
// both triangles must still place it alike.
TEST(GouraudPoly, TrianglesSharingAFarEdgeMeetWithoutGapOrOverlap) {
  for (const float farRow : {-60000.3f, -1.0e6f, -1.0e7f, -3.0e7f, -1.0e8f}) {
    const float farColumn = farRow * 0.1f;
    T3DWorld leftWorld, rightWorld;
    SetUpFrame(leftWorld, 48, 48);
    SetUpFrame(rightWorld, 48, 48);
    leftWorld.GouraudPoly(47, 47, Triangle(farColumn, farRow, -40.0f, -50.0f, 20.3f, 60.0f));
    rightWorld.GouraudPoly(47, 47, Triangle(farColumn, farRow, 20.3f, 60.0f, 95.0f, 70.0f));
    const PixelSet left = ChangedPixels(leftWorld.Bitmap);
    const PixelSet right = ChangedPixels(rightWorld.Bitmap);
    ASSERT_FALSE(left.empty()) << farRow;
    ASSERT_FALSE(right.empty()) << farRow;
    for (int32_t y = 0; y < 48; ++y) {
      int runs = 0;
      bool inRun = false;
      for (int32_t x = 0; x < 48; ++x) {
        const int covered = int(left.count({x, y})) + int(right.count({x, y}));
        ASSERT_LE(covered, 1) << "far row " << farRow << " pixel " << x << "," << y;
        if (covered == 1 && !inRun) ++runs;
        inRun = covered == 1;
      }
      EXPECT_LE(runs, 1) << "far row " << farRow << " row " << y;
    }
  }
}

// ---- The face fan ----

class GouraudFaceTest : public ::testing::Test {
 protected:
  // A pentagon of distinct light levels in a 40 x 40 frame.
  void SetUp() override {
    SetUpFrame(world, 40, 40);
    auto model = std::make_unique<T3DModel>();
    const float positions[5][2] = {{20.0f, 2.0f}, {37.0f, 15.0f}, {30.0f, 36.0f}, {9.0f, 35.5f}, {2.5f, 14.0f}};
    const uint8_t intensities[5] = {200, 150, 100, 60, 30};
    for (int i = 0; i < 5; ++i) {
      TVertex v;
      v.ScreenX = positions[i][0];
      v.ScreenY = positions[i][1];
      v.Intensity = intensities[i];
      model->Vertices.push_back(v);
    }
    TFace face;
    face.Vertices = {0, 1, 2, 3, 4};
    face.Hue = 40;
    face.Saturation = 180;
    face.Lightness = 7;
    model->Faces.push_back(face);
    world.Models.push_back(std::move(model));
  }

  TGouraudVertex Corner(int index, uint8_t factor) const {
    const TVertex& v = world.Models[0]->Vertices[size_t(index)];
    const TFace& f = world.Models[0]->Faces[0];
    return {float(factor * v.ScreenX), float(factor * v.ScreenY), HSLToRGB({f.Hue, v.Intensity, f.Saturation})};
  }

  T3DWorld world;
};

TEST_F(GouraudFaceTest, DrawsTheFanOfNMinusTwoTrianglesAndLeavesTheLastLightness) {
  world.GouraudFace(0, 0);

  // The fan (0, 1, 2), (0, 2, 3), (0, 3, 4) in the slots the face refills.
  T3DWorld expected;
  SetUpFrame(expected, 40, 40);
  expected.GouraudPoly(39, 39, {Corner(0, 1), Corner(1, 1), Corner(2, 1)});
  expected.GouraudPoly(39, 39, {Corner(0, 1), Corner(3, 1), Corner(2, 1)});
  expected.GouraudPoly(39, 39, {Corner(0, 1), Corner(3, 1), Corner(4, 1)});
  EXPECT_TRUE(SameFrames(world.Bitmap, expected.Bitmap));
  EXPECT_EQ(world.Models[0]->Faces[0].Lightness, 30);
}

TEST_F(GouraudFaceTest, SupersamplingScalesTheCornersOntoTheEnlargedFrame) {
  world.SetSuperSample(2);
  world.GouraudFace(0, 0);

  T3DWorld expected;
  expected.SetViewport(TRect{0, 0, 40, 40});
  expected.SetSuperSample(2);
  expected.GouraudPoly(79, 79, {Corner(0, 2), Corner(1, 2), Corner(2, 2)});
  expected.GouraudPoly(79, 79, {Corner(0, 2), Corner(3, 2), Corner(2, 2)});
  expected.GouraudPoly(79, 79, {Corner(0, 2), Corner(3, 2), Corner(4, 2)});
  EXPECT_TRUE(SameFrames(*world.SuperBitmap(), *expected.SuperBitmap()));
}

TEST_F(GouraudFaceTest, FewerThanThreeVerticesDrawNothing) {
  TFace& face = world.Models[0]->Faces[0];
  face.Vertices = {3, 1};
  world.GouraudFace(0, 0);
  EXPECT_TRUE(ChangedPixels(world.Bitmap).empty());
  EXPECT_EQ(face.Lightness, 150);  // vertex 1 was still read into slot 1
  face.Vertices = {};
  face.Lightness = 7;
  world.GouraudFace(0, 0);
  EXPECT_EQ(face.Lightness, 7);
}

TEST_F(GouraudFaceTest, GuardMessages) {
  MessageRecorder messages;
  world.Models[0]->Faces[0].Vertices = {0, 1, 2, 99};
  world.GouraudFace(0, 0);  // the first triangle is drawn, then vertex 99 fails
  EXPECT_FALSE(ChangedPixels(world.Bitmap).empty());
  world.GouraudFace(1, 0);
  world.GouraudFace(0, -1);
  world.GouraudPoly(39, 40, Triangle(0.0f, 0.0f, 30.0f, 45.0f, 2.0f, 45.0f));  // row 40 is no row
  world.GouraudPoly(40, 39, Triangle(0.0f, 0.0f, 30.0f, 5.0f, 2.0f, 5.0f));   // column 40 neither
  const std::vector<std::string> expected = {
      "Exception in World GouraudFace Method", "Exception in World GouraudFace Method",
      "Exception in World GouraudFace Method", "Exception in GouraudPoly Method",
      "Exception in GouraudPoly Method"};
  EXPECT_EQ(messages.Texts(), expected);
}

}  // namespace
}  // namespace world3d
