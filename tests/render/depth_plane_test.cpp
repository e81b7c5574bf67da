// The depth test's arithmetic: a face's plane gives the exact reciprocal
// depth of the point seen through any target position (also for corners
// behind the camera and at far range), faces without a usable plane write
// nothing, and the span test writes what the single-sample test writes, with
// strictly-nearer-wins for equal depths and the near plane as a limit; a
// face reaching nearer than the near plane is cut there.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "render/depth_band.h"
#include "render/depth_plane.h"
#include "render/near_clip.h"

namespace world3d {
namespace {

constexpr DepthView kView{600.0L, 200.0L, 150.0L, 1.0L};

// Where a camera-space point lands on the drawing target of `view`.
struct TargetPoint {
  long double x, y;
};
TargetPoint Project(const TVector& p, const DepthView& view) {
  const long double t = view.focalLength / p.Z;
  return {view.factor * (t * p.X + view.centerX), view.factor * (t * p.Y + view.centerY)};
}

long double ReciprocalDepthAt(const DepthPlane& plane, const TargetPoint& at) {
  return plane.a * at.x + plane.b * at.y + plane.c;
}

TVector Along(const TVector& p, const TVector& q, double t) {
  return {p.X + t * (q.X - p.X), p.Y + t * (q.Y - p.Y), p.Z + t * (q.Z - p.Z)};
}

TEST(DepthPlane, GivesTheReciprocalDepthOfThePointSeenAnywhereOnThePlane) {
  struct Case {
    std::string name;
    std::vector<TVector> corners;
    DepthView view;
  };
  const Case cases[] = {
      {"facing", {{-50, -50, 400}, {50, -50, 400}, {0, 60, 400}}, kView},
      {"slanted", {{-80, 10, 300}, {90, -40, 900}, {20, 70, 550}}, kView},
      {"supersampled", {{-80, 10, 300}, {90, -40, 900}, {20, 70, 550}}, {600, 200, 150, 16}},
      {"corner behind the camera", {{-30, 0, 50}, {40, 5, -200}, {10, 60, 120}}, kView},
      {"far away", {{-3e7, 1e7, 2e9}, {4e7, -2e7, 3e9}, {1e7, 5e7, 2.5e9}}, kView},
      {"planar pentagon",
       {{0, -40, 300}, {38, -12, 321}, {24, 32, 354}, {-24, 32, 354}, {-38, -12, 321}},
       kView},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DepthPlane plane = PlaneThrough(c.corners, c.view);
    ASSERT_TRUE(plane.valid);
    // Corners, points inside and points on the plane beyond the face.
    std::vector<TVector> points = c.corners;
    points.push_back(Along(c.corners[0], c.corners[1], 0.3));
    points.push_back(Along(Along(c.corners[0], c.corners[1], 0.5), c.corners[2], 0.5));
    points.push_back(Along(c.corners[0], c.corners[2], 1.7));
    for (const TVector& p : points) {
      if (p.Z <= 0) continue;  // not seen from the camera
      const long double expected = 1.0L / p.Z;
      EXPECT_NEAR(double(ReciprocalDepthAt(plane, Project(p, c.view)) / expected), 1.0, 1e-9)
          << "at " << p.X << ", " << p.Y << ", " << p.Z;
    }
  }
}

TEST(DepthPlane, NeedsAPlaneThatMissesTheEye) {
  const std::vector<TVector> noPlane[] = {
      {{0, 0, 10}, {0, 5, 20}, {0, -5, 30}},      // through the eye: seen exactly edge-on
      {{0, 0, 100}, {10, 0, 100}, {20, 0, 100}},  // corners in a line
      {{0, 0, 100}, {10, 0, 100}},                // too few corners
  };
  for (const auto& corners : noPlane) EXPECT_FALSE(PlaneThrough(corners, kView).valid);
  EXPECT_FALSE(PlaneThrough(std::vector<TVector>{{0, 0, 100}, {10, 0, 100}, {0, 10, 100}},
                            {0, 200, 150, 1})
                   .valid);  // no focal length
}

TEST(DepthPlane, SampleIsTheCentreOfThePixel) {
  // A plane facing the camera at z = 500: the same value everywhere.
  const std::vector<TVector> corners{{-10, -10, 500}, {10, -10, 500}, {0, 10, 500}};
  const DepthPlane facing = PlaneThrough(corners, kView);
  EXPECT_FLOAT_EQ(facing.At(0, facing.RowTerm(0)), 1.0f / 500.0f);
  EXPECT_FLOAT_EQ(facing.At(399, facing.RowTerm(299)), 1.0f / 500.0f);
  // A plane whose depth grows to the right: pixel x samples at x + 1/2.
  const DepthPlane sloped{true, 1e-3, 0.0, 0.0};
  EXPECT_FLOAT_EQ(sloped.At(7, sloped.RowTerm(3)), 7.5e-3f);
}

// A row of 64 samples with random depths, some empty.
std::vector<float> RandomRow(std::mt19937& random) {
  std::vector<float> row(64);
  std::uniform_real_distribution<float> depth(0.0f, 0.02f);
  for (float& value : row) value = random() % 4 == 0 ? 0.0f : depth(random);
  return row;
}

TEST(DepthTest, SpanWritesWhatSampleBySampleWrites) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> slope(-1e-4, 1e-4);
  std::uniform_real_distribution<double> offset(-0.005, 0.025);
  std::vector<uint8_t> pass(64);
  for (int trial = 0; trial < 2000; ++trial) {
    const DepthPlane plane{true, slope(random), slope(random), offset(random)};
    const float nearLimit = trial % 3 == 0 ? 0.015f : std::numeric_limits<float>::infinity();
    std::vector<float> spanRow = RandomRow(random);
    std::vector<float> sampleRow = spanRow;
    std::vector<int32_t> spanItems(64, -1), sampleItems(64, -1);
    const DepthRows spanRows{spanRow.data(), spanItems.data(), 64, 9, nearLimit};
    const DepthRows sampleRows{sampleRow.data(), sampleItems.data(), 64, 9, nearLimit};
    const int32_t first = int32_t(random() % 64);
    const int32_t last = first + int32_t(random() % (64 - first));
    const int32_t passed = DepthTest{&spanRows, plane, 7, pass.data()}.Span(9, first, last);
    int32_t expected = 0;
    for (int32_t x = first; x <= last; ++x) {
      const bool written = DepthTest{&sampleRows, plane, 7, nullptr}.Sample(9, x);
      expected += written;
      ASSERT_EQ(pass[x - first], written) << "trial " << trial << ", column " << x;
    }
    EXPECT_EQ(passed, expected);
    ASSERT_EQ(spanRow, sampleRow) << "trial " << trial;
    ASSERT_EQ(spanItems, sampleItems) << "trial " << trial;
  }
}

TEST(DepthTest, WritesOnlyStrictlyNearerSamplesInFrontOfTheNearPlane) {
  struct Case {
    std::string name;
    float there;      // what the sample holds
    DepthPlane plane;  // the face's value at the sample (c alone)
    float nearLimit;
    bool written;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"nearer", 0.01f, {true, 0, 0, 0.02}, inf, true},
      {"empty sample", 0.0f, {true, 0, 0, 1e-30}, inf, true},
      {"equal depth: the first face keeps it", 0.02f, {true, 0, 0, double(0.02f)}, inf, false},
      {"farther", 0.03f, {true, 0, 0, 0.02}, inf, false},
      {"at the near plane", 0.0f, {true, 0, 0, 0.1}, 0.1f, true},
      {"nearer than the near plane", 0.0f, {true, 0, 0, 0.1000001}, 0.1f, false},
      {"plane behind the camera", 0.0f, {true, 0, 0, -0.02}, inf, false},
      {"beyond the float range", 0.0f, {true, 0, 0, 1e-50}, inf, false},
      {"not a number", 0.0f, {true, 0, 0, double(nan)}, inf, false},
      {"no plane", 0.0f, {false, 0, 0, 0.02}, inf, false},
  };
  std::vector<uint8_t> pass(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float sample = c.there;
    int32_t item = -1;
    const DepthRows rows{&sample, &item, 1, 0, c.nearLimit};
    const DepthTest test{&rows, c.plane, 3, pass.data()};
    EXPECT_EQ(test.Span(0, 0, 0), c.written ? 1 : 0);
    EXPECT_EQ(pass[0], c.written);
    EXPECT_EQ(item, c.written ? 3 : -1);
    EXPECT_EQ(sample, c.written ? float(c.plane.c) : c.there);
  }
}

TEST(DepthTest, NearLimitIsTheReciprocalOfTheNearDistance) {
  EXPECT_EQ(NearLimit(10.0), 0.1f);
  EXPECT_EQ(NearLimit(0.0), std::numeric_limits<float>::infinity());
  EXPECT_EQ(NearLimit(-1.0), std::numeric_limits<float>::infinity());
}

TEST(NearCut, KeepsThePartAtOrBeyondTheNearPlane) {
  struct Case {
    std::string name;
    std::vector<TVector> corners;
    std::vector<std::vector<double>> cut;  // per corner: from, to, t
  };
  const Case cases[] = {
      {"all beyond", {{0, 0, 20}, {10, 0, 10}, {0, 10, 30}}, {}},
      {"one corner nearer",
       {{0, 0, 20}, {10, 0, 0}, {0, 10, 30}},
       {{0, 0, 0}, {0, 1, 0.5}, {1, 2, 1.0 / 3}, {2, 2, 0}}},
      {"two corners behind the camera",
       {{0, 0, 30}, {10, 0, -10}, {0, 10, -30}},
       {{0, 0, 0}, {0, 1, 0.5}, {2, 0, 2.0 / 3}}},
      {"all nearer", {{0, 0, 5}, {10, 0, -10}, {0, 10, 9}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool crosses = c.name != "all beyond";
    EXPECT_EQ(CrossesNear(c.corners, 10.0), crosses);
    EXPECT_FALSE(CrossesNear(c.corners, 0.0));  // no near plane: nothing is cut
    if (!crosses) continue;
    const std::vector<CutCorner> cut = CutAtNear(c.corners, 10.0);
    ASSERT_EQ(cut.size(), c.cut.size());
    for (std::size_t k = 0; k < cut.size(); ++k) {
      EXPECT_EQ(cut[k].from, std::size_t(c.cut[k][0])) << "corner " << k;
      EXPECT_EQ(cut[k].to, std::size_t(c.cut[k][1])) << "corner " << k;
      EXPECT_NEAR(double(cut[k].t), c.cut[k][2], 1e-15) << "corner " << k;
      const TVector at = Mixed(c.corners[cut[k].from], c.corners[cut[k].to], cut[k].t);
      if (!cut[k].Kept()) {
        EXPECT_NEAR(at.Z, 10.0, 1e-12) << "corner " << k;
      }
    }
  }
}

TEST(NearCut, MixedLightLevelsRoundHalvesToEvenAndStayInRange) {
  EXPECT_EQ(MixedLevel(10, 20, 0.25L), 12);  // 12.5 to even
  EXPECT_EQ(MixedLevel(11, 12, 0.5L), 12);   // 11.5 to even
  EXPECT_EQ(MixedLevel(12, 13, 0.5L), 12);   // 12.5 to even
  EXPECT_EQ(MixedLevel(200, 100, 0.5L), 150);
  EXPECT_EQ(MixedLevel(0, 255, 1.0L), 255);
  EXPECT_EQ(MixedLevel(7, 9, std::numeric_limits<long double>::quiet_NaN()), 0);
}

}  // namespace
}  // namespace world3d
